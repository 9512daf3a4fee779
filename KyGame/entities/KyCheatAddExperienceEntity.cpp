/*
 * Offers xp as an editable property and passes it unchanged to the game manager on each trigger;
 * with no game manager the trigger does nothing.
 */
#include "KyCheatAddExperienceEntity.h"

#include "KyBasicProperty.h"
#include "KyGameManager.h"

const KyTypeRecord KyCheatAddExperienceEntity::kTypeRecord{"KyCheatAddExperienceEntity", &KyGameActionEntity::kTypeRecord};

KyCheatAddExperienceEntity::KyCheatAddExperienceEntity() {
    getProperties().add(new KyBasicProperty<int32_t, KyProperty::kInt>("XP", xp));
}

KyRetVal KyCheatAddExperienceEntity::onTrigger(const KyParams&) {
    if (KyGameManager* game = KyGameManager::instance()) game->addExperience(xp);
    return KyRetVal::none();
}
