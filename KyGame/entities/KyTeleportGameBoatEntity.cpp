/*
 * Picks a boat by list and index, works out a pose on the water at the node and writes it to the
 * boat's transform. The pose depends on the boat's own collision box, so two boats sent to the
 * same node can end at different heights. A failed check ends the trigger without moving anything.
 */
#include "KyTeleportGameBoatEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyGameUtil.h"
#include "KyStaticIntEnumProperty.h"

#include <vector>

const KyTypeRecord KyTeleportGameBoatEntity::kTypeRecord{"KyTeleportGameBoatEntity", &KyGameActionEntity::kTypeRecord};

KyTeleportGameBoatEntity::KyTeleportGameBoatEntity() {
    static const KyStaticIntEnumProperty::Entry kTeleportBoatTypes[] = {{"Local Human", kLocalHuman}, {"Ai", kAi}, {nullptr, 0}};
    addComponent(new Ky3dLayoutComponent(this));
    getProperties().add(new KyStaticIntEnumProperty("Type", type, kTeleportBoatTypes));
    getProperties().add(new KyBasicProperty<int32_t, KyProperty::kInt>("Index", index));
}

KyRetVal KyTeleportGameBoatEntity::onTrigger(const KyParams&) {
    const KyBoatManager* boats = KyBoatManager::instance();
    // Other type values are refused here, because the choice below would take them for AI.
    if (!boats || (type != kLocalHuman && type != kAi)) return KyRetVal::none();
    const std::vector<KyBoatEntity*>& list = type == kLocalHuman ? boats->getLocalHumanBoats() : boats->getAiBoats();
    // With two boats in the list, indices 0 and 1 pass and 2 ends here.
    if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)]) return KyRetVal::none();
    KyBoatEntity* boat = list[size_t(index)];
    const KyMatrix& node = getTransform()->getWorldTransform();
    KyMatrix placed;
    KyGameUtil::placeBoatOnWater(node.getTranslation(), node.getRow(1), boat->getCollisionBox(), placed, true, true);
    boat->getTransform()->setWorldTransform(placed, true);
    return KyRetVal::none();
}
