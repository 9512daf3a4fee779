/*
 * Hands a boat to the instances of an effect by walking its pattern instances and, inside each,
 * the process instances. Both functions cast the effect to the concrete particle system first and
 * answer 0 when that fails, as it does for a null effect. What an instance is gets decided by the
 * type record of the class it was made from.
 */
#include "KyPfxBoatLinker.h"

#include "KyPfxBoatThrustGeomPattern.h"
#include "KyPfxBoatThrustGeomPatternInstance.h"
#include "KyPfxEmitBoatHull.h"
#include "KyPfxEmitBoatThrustQuadFountain.h"
#include "KyPfxEmitBoatThrustQuadFountainInstance.h"
#include "KyPfxPattern.h"
#include "KyPfxSystemInstance.h"

int32_t KyPfxBoatLinker::linkThrust(KyPfxSystemInstanceIF* effect, KyPfxBoatLink* boat) {
    auto* system = dynamic_cast<KyPfxSystemInstance*>(effect);
    if (!system) return 0;
    int32_t linked = 0;
    for (KyPfxPatternInstance* p = system->getPatternInstances().getHead(); p; p = p->getNext()) {
        // The isA test is what makes the static_cast below valid, so the class tested and the
        // instance type cast to must stay paired.
        if (p->getPattern() && p->getPattern()->isA<KyPfxBoatThrustGeomPattern>()) {
            static_cast<KyPfxBoatThrustGeomPatternInstance*>(p)->boat = boat;
            ++linked;
        }
        // Processes are walked whatever the pattern's class: an effect with one plume pattern and
        // two thrust fountains under another pattern answers 3.
        for (KyPfxProcessInstance* q = p->getProcessInstances().getHead(); q; q = q->getNext()) {
            if (!q->getProcess() || !q->getProcess()->isA<KyPfxEmitBoatThrustQuadFountain>()) continue;
            static_cast<KyPfxEmitBoatThrustQuadFountainInstance*>(q)->boat = boat;
            ++linked;
        }
    }
    return linked;
}

int32_t KyPfxBoatLinker::attachHull(KyPfxSystemInstanceIF* effect, KyPfxEmitBoatHullInstance::BoatIF* boat,
                                    const KyPfxHullShape& shape) {
    auto* system = dynamic_cast<KyPfxSystemInstance*>(effect);
    if (!system) return 0;
    int32_t attached = 0;
    for (KyPfxPatternInstance* p = system->getPatternInstances().getHead(); p; p = p->getNext())
        for (KyPfxProcessInstance* q = p->getProcessInstances().getHead(); q; q = q->getNext()) {
            if (!q->getProcess() || !q->getProcess()->isA<KyPfxEmitBoatHull>()) continue;
            static_cast<KyPfxEmitBoatHullInstance*>(q)->attachToBoat(boat, shape);
            ++attached;
        }
    return attached;
}
