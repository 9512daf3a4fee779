/*
 * Answers the skill list's questions about one stunt group by asking the game manager afresh each
 * time, keyed by the group's name. Nothing is cached, so a purchase or a new level shows on the
 * next call. The stunt manager is needed only for the group data behind the prerequisite text, and
 * collectChain walks the parent links for callers that need a stunt's ancestry.
 */
#include "Stunt.h"

#include "KyGameManager.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyStuntManager.h"

#include <algorithm>

Stunt::Stunt(const std::string& name) {
    m_name = name;
    m_titleId = "Stunt_" + name;
    m_imageName = kImageName;
}

const KyStuntGroup* Stunt::findGroup(const std::string& name) {
    const KyStuntManager* stunts = KyStuntManager::instance();
    return stunts ? stunts->findStuntGroup(hashFnv32(name.c_str())) : nullptr;
}

std::vector<const KyStunt*> Stunt::collectChain(const KyStunt* stunt) {
    std::vector<const KyStunt*> chain;
    for (const KyStunt* s = stunt; s && int32_t(chain.size()) < kMaxChainLength; s = s->parent) {
        // Ends a cycle of parents: A, B, A yields just A and B. The linear search stays cheap
        // because the chain is capped at kMaxChainLength.
        if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
        chain.push_back(s);
    }
    return chain;
}

bool Stunt::isOwned() const {
    const KyGameManager* game = KyGameManager::instance();
    return game && game->isStuntOwned(m_name);
}

bool Stunt::canAfford() const {
    const KyGameManager* game = KyGameManager::instance();
    return game && game->getSkillPointBalance() >= getCost();
}

bool Stunt::isLocked() const {
    const KyGameManager* game = KyGameManager::instance();
    // Locked if either condition fails; the level is tested first, as in getLockedText.
    return game && (game->getLevel() < getRequiredLevel() || !game->isStuntPrerequisiteOwned(m_name));
}

int32_t Stunt::getCost() const {
    const KyGameManager* game = KyGameManager::instance();
    return game ? game->getStuntCost(m_name) : 0;
}

int32_t Stunt::getRequiredLevel() const {
    const KyGameManager* game = KyGameManager::instance();
    return game ? game->getStuntLevel(m_name) : 0;
}

void Stunt::getLockedText(std::string& out) const {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return;
    const int32_t level = getRequiredLevel();
    // When both the level and the prerequisite are lacking, only the level is reported.
    if (game->getLevel() < level) {
        out = levelRequirementText(level);
        return;
    }
    if (game->isStuntPrerequisiteOwned(m_name)) return;
    const KyStuntGroup* group = findGroup();
    // Only the group's first stunt decides the prerequisite. If its parent belongs to a group
    // named "Flip", the tag is replaced by the text of "Stunt_Flip".
    const KyStunt* parent = group && !group->stunts.empty() ? group->stunts.front()->parent : nullptr;
    const std::string prerequisite = parent && parent->group ? parent->group->name : std::string();
    out = replaceTag(localize("Stunt_Prerequisite"), "[STUNT]", localize("Stunt_" + prerequisite));
}

void Stunt::writeSelection(KyJsonContainer& selection) const {
    selection["Type"].putValue(std::string("Stunt"));
    selection["Name"].putValue(m_name);
}
