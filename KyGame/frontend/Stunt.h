#pragma once
// One purchasable stunt group: title "Stunt_<name>", no description or
// picture. Its cost and level are the group's; it is locked below that
// level or while the group of its first stunt's parent is not owned.
#include "Skill.h"

#include <vector>

struct KyStunt;
struct KyStuntGroup;

class Stunt final : public Skill {
public:
    // Longest parent chain walked; deeper trees are cut at the root side.
    static constexpr int32_t kMaxChainLength = 16;
    // Every stunt's picture in the skill list.
    static constexpr const char* kImageName = "UI/Skills/Stunt";

    explicit Stunt(const std::string& name);

    bool isStunt() const override { return true; }
    bool isOwned() const override;
    bool canAfford() const override;
    bool isLocked() const override;
    int32_t getCost() const override;
    int32_t getRequiredLevel() const override;
    void getLockedText(std::string& out) const override;
    void writeSelection(KyJsonContainer& selection) const override;

    // The stunt manager's group of this name; null without one.
    const KyStuntGroup* findGroup() const { return findGroup(m_name); }
    static const KyStuntGroup* findGroup(const std::string& name);
    // `stunt`, its parent, its parent's parent ... : the walk stops at a
    // missing parent, at a stunt met before and after kMaxChainLength links.
    static std::vector<const KyStunt*> collectChain(const KyStunt* stunt);
};
