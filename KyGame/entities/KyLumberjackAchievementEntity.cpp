/*
 * Watches finished stunts and unlocks an achievement when one passes every test. The event handler
 * filters by the stunt's data first, then by the boat's position against the node's oriented box.
 */
#include "KyLumberjackAchievementEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBoatEntity.h"
#include "KyGameServicesManager.h"
#include "KyParams.h"
#include "KyStunt.h"
#include "KyStuntAchievementRule.h"
#include "KyStuntGroup.h"

#include <cmath>

const KyTypeRecord KyLumberjackAchievementEntity::kTypeRecord{"KyLumberjackAchievementEntity", &KyEntity::kTypeRecord};

KyLumberjackAchievementEntity::KyLumberjackAchievementEntity() : KyEntity(0) {
    addComponent(new Ky3dLayoutComponent(this));
    getEventMap().registerHandler("OnStuntFinished", [this](const KyParams& p) { onStuntFinished(p); });
}

// Projects the offset from the box centre onto each of the node's axes and compares it with that
// axis's scale as half extent. With s.x = 4 an offset of 3.9 is inside and 4 is outside. A zero or
// negative scale contains nothing.
bool KyLumberjackAchievementEntity::contains(const KyVector3& position) const {
    const KyTransformComponent* t = getTransform();
    const KyMatrix& m = t->getWorldTransform();
    const KyVector3& s = t->getWorldScale();
    const KyVector3 d = position - m.getTranslation();
    return std::fabs(dot(m.getRow(0), d)) < s.x && std::fabs(dot(m.getRow(1), d)) < s.y &&
           std::fabs(dot(m.getRow(2), d)) < s.z;
}

void KyLumberjackAchievementEntity::onStuntFinished(const KyParams& params) {
    KyStuntAchievementRule::Finish f;
    // The order matters: f is used only after read has succeeded, and the stunt's group is looked
    // at last.
    if (!KyStuntAchievementRule::read(params, f) || !f.contact || f.stunt->group->name != "LogRoll") return;
    if (!contains(f.boat->getTransform()->getWorldPosition())) return;
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->unlockAchievement(kAchievement);
}
