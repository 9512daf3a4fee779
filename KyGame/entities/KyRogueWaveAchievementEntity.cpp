/*
 * Filters finished stunts down to contact-free ones of a single stunt level and unlocks an
 * achievement for them, leaving the checks on landing, boat and driver to the shared rule.
 */
#include "KyRogueWaveAchievementEntity.h"

#include "KyGameServicesManager.h"
#include "KyParams.h"
#include "KyStunt.h"
#include "KyStuntAchievementRule.h"
#include "KyStuntGroup.h"

const KyTypeRecord KyRogueWaveAchievementEntity::kTypeRecord{"KyRogueWaveAchievementEntity", &KyEntity::kTypeRecord};

KyRogueWaveAchievementEntity::KyRogueWaveAchievementEntity() : KyEntity(0) {
    getEventMap().registerHandler("OnStuntFinished", [this](const KyParams& p) { onStuntFinished(p); });
}

void KyRogueWaveAchievementEntity::onStuntFinished(const KyParams& params) {
    KyStuntAchievementRule::Finish f;
    // read() must succeed first: only then are f.stunt and its group known to be non-null.
    if (!KyStuntAchievementRule::read(params, f) || f.contact || f.stunt->group->level != kStuntLevel) return;
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->unlockAchievement(kAchievement);
}
