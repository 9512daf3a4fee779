/*
 * On a trigger, hands the chosen driver to the game manager in three steps: the flag, the story
 * macros, then the current driver.
 */
#include "KyChoosePlayerSexEntity.h"

#include "KyGameManager.h"
#include "KyStaticIntEnumProperty.h"

const KyTypeRecord KyChoosePlayerSexEntity::kTypeRecord{"KyChoosePlayerSexEntity", &KyGameActionEntity::kTypeRecord};

KyChoosePlayerSexEntity::KyChoosePlayerSexEntity() {
    // The entry with the null name ends the list.
    static const KyStaticIntEnumProperty::Entry kChoosePlayerSexChoices[] = {{"Male", 0}, {"Female", 1}, {nullptr, 0}};
    getProperties().add(new KyStaticIntEnumProperty("Sex", sex, kChoosePlayerSexChoices));
}

KyRetVal KyChoosePlayerSexEntity::onTrigger(const KyParams&) {
    KyGameManager* game = KyGameManager::instance();
    // The property is a plain integer, so other values are turned away before anything has
    // changed.
    if (!game || (sex != 0 && sex != 1)) return KyRetVal::none();
    game->setPlayerFemale(sex == 1);
    game->updateStoryDriverMacros();
    game->setCurrentDriver(sex == 1 ? "DriverFemale" : "DriverMale");
    return KyRetVal::none();
}
