#pragma once
// One purchasable stage (1 or more) of an AbilityDB ability: title
// "Ability_<name><stage>", description "AbilityDesc_<name><stage>" and the
// ability's "Image". Its cost and level are "Stages"[stage]'s; it is locked
// below that level or while the stage before it is not owned.
#include "Skill.h"

class Ability final : public Skill {
public:
    Ability(const std::string& name, int32_t stage);

    bool isStunt() const override { return false; }
    bool isOwned() const override;
    bool canAfford() const override;
    bool isLocked() const override;
    int32_t getCost() const override;
    int32_t getRequiredLevel() const override;
    void getLockedText(std::string& out) const override;
    void writeSelection(KyJsonContainer& selection) const override;

    int32_t getStage() const { return m_stage; }

private:
    int32_t m_stage;
};
