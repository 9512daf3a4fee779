#pragma once
// Whether the boat the boat selector shows is worth an upgrade prompt:
// "OnBoatSelectorBoatChange" remembers the boat's name, and "Trigger" fires
// "Yes" when the profile owns that boat and can pay for one more level of
// one of its four stats, else "No".
#include "KyEntity.h"
#include <string>

class KyScriptComponent;

class KyShouldPromptUpgrade : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyShouldPromptUpgrade();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const std::string& getBoatName() const { return m_boat; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onTrigger(const KyParams& params);

    KyScriptComponent* m_script;
    std::string m_boat;
};
