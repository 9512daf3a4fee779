#pragma once
// Buys the skill the front end's skill list has selected: the game data's
// "CurrentSkill" ({"Type": "Stunt" or "Ability", "Name", and for an ability
// "Stage"}). "IsOwned" answers whether the profile holds it; "Purchase"
// tries the profile's purchase (which saves at once) and fires "OnSuccess",
// or, when it is refused, the first reason in the order level, price,
// prerequisite ("OnFailureLevel", "OnFailurePrice", "OnFailurePrereq");
// nothing for a skill already owned or a selection of another type.
// Main thread only.
#include "KyEntity.h"

#include <cstdint>
#include <string>

class KyScriptComponent;

class KyPurchaseSkillEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyPurchaseSkillEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyScriptComponent* getScript() const { return m_script; }

    // The output "Purchase" fires for the selection (empty when none fires).
    static std::string purchase();
    static bool isOwned();

private:
    KyScriptComponent* m_script;
};
