/*
 * Lets an event through only when its boat sets a new highest lap, a single mark shared by all
 * boats that come in.
 */
#include "KyOncePerLapFilterEntity.h"

#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"

const KyTypeRecord KyOncePerLapFilterEntity::kTypeRecord{"KyOncePerLapFilterEntity", &KyEntity::kTypeRecord};

KyOncePerLapFilterEntity::KyOncePerLapFilterEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("In", KyParamDecl(), this, &KyOncePerLapFilterEntity::onIn);
    m_script->addOutputPlug("Out", KyParamDecl());
}

KyRetVal KyOncePerLapFilterEntity::onIn(const KyParams& params) {
    const KyBoatEntity* boat = KyScriptNodeContext::boatInParams(params);
    const KyBoatDriver* driver = boat ? boat->getDriver() : nullptr;
    // A driver implies a boat, so the lap can be read here. From the start value -1, lap 0 passes
    // once; if lap 2 then comes in, a later lap 1 is dropped.
    if (!driver || driver->isNuisance() || boat->race.lap <= m_highestLap) return KyRetVal::none();
    m_highestLap = boat->race.lap;
    m_script->fire("Out", params);
    return KyRetVal::none();
}
