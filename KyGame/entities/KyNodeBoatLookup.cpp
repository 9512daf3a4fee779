/*
 * Finds the boat a script node should act on, either from the local players or from the node's
 * parameters. Callers must handle null from both lookups.
 */
#include "KyNodeBoatLookup.h"

#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyParams.h"

KyBoatEntity* KyNodeBoatLookup::playerBoat() {
    const KyBoatManager* boats = KyBoatManager::instance();
    if (!boats || boats->getLocalHumanBoats().empty()) return nullptr;
    return boats->getLocalHumanBoats().front();
}

KyBoatEntity* KyNodeBoatLookup::boatOf(const KyParams& params) {
    KyParams::KyAccessor in(params);
    // The type is checked before the value is read as an entity, so empty or differently typed
    // parameters give null.
    if (!in.verifyNextType(KyParams::kEntity)) return nullptr;
    KyEntity* entity = in.getEntity();
    // The type test comes before the static cast, which checks nothing itself.
    return entity && entity->isA<KyBoatEntity>() ? static_cast<KyBoatEntity*>(entity) : nullptr;
}
