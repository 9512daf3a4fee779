/*
 * Offers one fixed difficulty level to scripts through a "Set" and a "Get" plug. The level is a
 * property of the entity, while the current difficulty lives in the game manager, so several of
 * these entities can stand for different levels and agree on which is current.
 */
#include "KyCareerDifficultySettingsEntity.h"

#include "KyGameManager.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyStaticIntEnumProperty.h"

namespace {
// The entry with a null name ends the table and must stay last, as no length is passed along with
// it.
const KyStaticIntEnumProperty::Entry kDifficultyLevels[] = {
    {"Easy", 0},
    {"Normal", 1},
    {"Hard", 2},
    {nullptr, 0},
};
}  // namespace

const KyTypeRecord KyCareerDifficultySettingsEntity::kTypeRecord{"KyCareerDifficultySettingsEntity",
                                                                 &KyEntity::kTypeRecord};

KyCareerDifficultySettingsEntity::KyCareerDifficultySettingsEntity() : KyEntity(0) {
    getProperties().add(new KyStaticIntEnumProperty("Level", m_level, kDifficultyLevels));
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Set", KyParamDecl(), [this](const KyParams&) {
        apply();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Get", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(isCurrent()); },
                           KyScriptPlug::kReturnBool);
}

void KyCareerDifficultySettingsEntity::apply() {
    if (KyGameManager* game = KyGameManager::instance()) game->setCareerDifficulty(m_level);
}

// Compares with the manager's value at each call, so a change made elsewhere shows at once.
// Without a manager the answer is false for each level.
bool KyCareerDifficultySettingsEntity::isCurrent() const {
    const KyGameManager* game = KyGameManager::instance();
    return game && game->getCareerDifficulty() == m_level;
}
