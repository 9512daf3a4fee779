/*
 * When triggered, copies its property into the shared current game configuration, where the value
 * stays until something else overwrites it.
 */
#include "KySetDifficultyEntity.h"

#include "KyBasicProperty.h"
#include "KyGameConfig.h"

const KyTypeRecord KySetDifficultyEntity::kTypeRecord{"KySetDifficultyEntity", &KyGameActionEntity::kTypeRecord};

KySetDifficultyEntity::KySetDifficultyEntity() {
    getProperties().add(new KyBasicProperty<int32_t, KyProperty::kInt>("Difficulty", difficulty));
}

KyRetVal KySetDifficultyEntity::onTrigger(const KyParams&) {
    KyGameConfig::current().difficulty = difficulty;
    return KyRetVal::none();
}
