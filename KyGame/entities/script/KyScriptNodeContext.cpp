/*
 * Shared lookups that script nodes use instead of asking the boat manager and viewport containers
 * themselves. Nothing is cached, so each call reflects the current state.
 */
#include "KyScriptNodeContext.h"

#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyHumanDriver.h"
#include "KyParams.h"
#include "KyViewportContainerEntity.h"

namespace KyScriptNodeContext {

KyBoatEntity* boatInParams(const KyParams& params) {
    KyParams::KyAccessor in(params);
    if (!in.verifyNextType(KyParams::kEntity)) return nullptr;
    KyEntity* e = in.getEntity();
    // The type is checked before the static_cast, since the params may name an entity that is not
    // a boat.
    return e && e->isA<KyBoatEntity>() ? static_cast<KyBoatEntity*>(e) : nullptr;
}

KyBoatEntity* playerBoat() {
    const KyBoatManager* boats = KyBoatManager::instance();
    if (!boats || boats->getLocalHumanBoats().empty()) return nullptr;
    return boats->getLocalHumanBoats().front();
}

KyHumanDriver* playerHumanDriver() {
    KyBoatEntity* boat = playerBoat();
    // The dynamic_cast gives null both for a boat with no driver and for a driver of another kind.
    return boat ? dynamic_cast<KyHumanDriver*>(boat->getDriver()) : nullptr;
}

int32_t viewportOf(const KyEntity* node) {
    int32_t viewport = 0;
    KyViewportContainerEntity::findViewport(node, viewport);
    return viewport;
}

KyBoatEntity* viewportBoat(int32_t viewport) {
    const KyBoatManager* boats = KyBoatManager::instance();
    return boats ? boats->getViewportTarget(viewport) : nullptr;
}

}  // namespace KyScriptNodeContext
