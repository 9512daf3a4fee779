/*
 * Presents one stage of an ability to the skill screens. The constructor fixes the text ids and
 * the image; ownership, cost, level and lock state are asked of KyGameManager on each call, so
 * they follow purchases and level-ups. Without a manager the ability reads as neither owned,
 * affordable nor locked.
 */
#include "Ability.h"

#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"

#include <cstdio>

Ability::Ability(const std::string& name, int32_t stage) : m_stage(stage) {
    m_name = name;
    char id[160];
    // Name "Turbo" and stage 2 give "Ability_Turbo2"; snprintf cuts an id that would exceed 159
    // characters.
    std::snprintf(id, sizeof id, "Ability_%s%d", name.c_str(), int(stage));
    m_titleId = id;
    std::snprintf(id, sizeof id, "AbilityDesc_%s%d", name.c_str(), int(stage));
    m_descriptionId = id;
    if (const KyGameUtil* util = KyGameUtil::instance()) {
        const KyJsonContainer& abilities = util->getDatabase("AbilityDB");
        for (int i = 0; i < abilities.size(); ++i) {
            const KyJsonContainer& entry = abilities[i];
            // The type is checked before the value is read, so an entry without a string name is
            // passed over; the first match ends the search.
            if (entry["Name"].getType() != KyJsonContainer::kString || entry["Name"].asString() != name) continue;
            if (entry["Image"].getType() == KyJsonContainer::kString) m_imageName = entry["Image"].asString();
            break;
        }
    }
}

bool Ability::isOwned() const {
    const KyGameManager* game = KyGameManager::instance();
    // Stages are cumulative: an ability at stage 3 also owns stages 1 and 2.
    return game && game->getAbilityStage(m_name) >= m_stage;
}

bool Ability::canAfford() const {
    const KyGameManager* game = KyGameManager::instance();
    return game && game->getSkillPointBalance() >= getCost();
}

bool Ability::isLocked() const {
    const KyGameManager* game = KyGameManager::instance();
    // Stage 3 needs stage 2 to be owned; for stage 1 the bar is 0.
    return game && (game->getLevel() < getRequiredLevel() || game->getAbilityStage(m_name) < m_stage - 1);
}

int32_t Ability::getCost() const {
    const KyGameManager* game = KyGameManager::instance();
    return game ? game->getAbilityStageCost(m_name, m_stage) : 0;
}

int32_t Ability::getRequiredLevel() const {
    const KyGameManager* game = KyGameManager::instance();
    return game ? game->getAbilityStageLevel(m_name, m_stage) : 0;
}

void Ability::getLockedText(std::string& out) const {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return;
    const int32_t level = getRequiredLevel();
    // The level is tested first, so it is the reason given when both apply; when neither does, out
    // keeps its old content.
    if (game->getLevel() < level)
        out = levelRequirementText(level);
    else if (game->getAbilityStage(m_name) < m_stage - 1)
        out = replaceTag(localize("Stage_Requirement"), "[STAGE]", std::to_string(m_stage - 1));
}

void Ability::writeSelection(KyJsonContainer& selection) const {
    selection["Type"].putValue(std::string("Ability"));
    selection["Name"].putValue(m_name);
    selection["Stage"].putValue(int(m_stage));
}
