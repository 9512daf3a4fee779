/*
 * Answers whether the selected skill is owned and tries to buy it, choosing the script output that
 * reports the result. Both operations read the selection from storage at the moment of the call,
 * so they follow whatever is selected then. Purchase returns an output's name instead of firing
 * it, and the plug handler does the firing.
 */
#include "KyPurchaseSkillEntity.h"

#include "KyGameManager.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"

namespace {
// The selection, read without adding anything to the game data.
const KyJsonContainer& purchaseSkillSelection() {
    // Static, so the reference returned without a storage manager stays valid after the call.
    static const KyJsonContainer none;
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return none;
    const KyJsonContainer& data = storage->getGameData();
    return data["CurrentSkill"];
}

std::string purchaseSkillText(const KyJsonContainer& value) {
    // A member of another kind becomes an empty string, which matches neither skill type.
    return value.getType() == KyJsonContainer::kString ? value.asString() : std::string();
}
}  // namespace

const KyTypeRecord KyPurchaseSkillEntity::kTypeRecord{"KyPurchaseSkillEntity", &KyEntity::kTypeRecord};

KyPurchaseSkillEntity::KyPurchaseSkillEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug(
        "IsOwned", KyParamDecl(), [](const KyParams&) { return KyRetVal::fromBool(isOwned()); },
        KyScriptPlug::kReturnBool);
    m_script->addInputPlug("Purchase", KyParamDecl(), [this](const KyParams&) {
        const std::string out = purchase();
        if (!out.empty()) m_script->fire(out.c_str());
        return KyRetVal::none();
    });
    // These names must match the strings purchase returns.
    for (const char* name : {"OnSuccess", "OnFailureLevel", "OnFailurePrice", "OnFailurePrereq"})
        m_script->addOutputPlug(name, KyParamDecl());
}

bool KyPurchaseSkillEntity::isOwned() {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return false;
    const KyJsonContainer& skill = purchaseSkillSelection();
    const std::string type = purchaseSkillText(skill["Type"]);
    const std::string name = purchaseSkillText(skill["Name"]);
    if (type == "Stunt") return game->isStuntOwned(name);
    // Owning stage 2 counts as owning stages 1 and 2, but not 3.
    if (type == "Ability") return game->getAbilityStage(name) >= skill["Stage"].asInt();
    return false;
}

std::string KyPurchaseSkillEntity::purchase() {
    KyGameManager* game = KyGameManager::instance();
    if (!game) return {};
    const KyJsonContainer& skill = purchaseSkillSelection();
    const std::string type = purchaseSkillText(skill["Type"]);
    const std::string name = purchaseSkillText(skill["Name"]);
    const int32_t level = game->getLevel();
    const int32_t points = game->getSkillPointBalance();
    if (type == "Stunt") {
        // The purchase itself decides; the tests below merely find a reason after a refusal. At
        // level 3 with no points, a stunt needing level 5 and 2 points reports the level alone.
        if (game->purchaseStunt(name)) return "OnSuccess";
        if (level < game->getStuntLevel(name)) return "OnFailureLevel";
        if (points < game->getStuntCost(name)) return "OnFailurePrice";
        if (!game->isStuntPrerequisiteOwned(name)) return "OnFailurePrereq";
        return {};
    }
    if (type == "Ability") {
        const int32_t stage = skill["Stage"].asInt();
        if (game->purchaseAbilityStage(name, stage)) return "OnSuccess";
        if (level < game->getAbilityStageLevel(name, stage)) return "OnFailureLevel";
        if (points < game->getAbilityStageCost(name, stage)) return "OnFailurePrice";
        // Stages are bought in sequence: stage 3 needs stage 2, so a profile at stage 1 gets this
        // reason. At stage 2 or above it falls through to the empty result.
        if (game->getAbilityStage(name) < stage - 1) return "OnFailurePrereq";
        return {};
    }
    return {};
}
