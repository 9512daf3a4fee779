#pragma once
// Keeps the pause menu shut while it holds one count of the game's pop-up
// block: "Disallow" takes the count (once however often it comes), "Allow"
// and pre-release give it back.
#include "KyEntity.h"

class KyScriptComponent;

class KyDisallowPauseMenuEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyDisallowPauseMenuEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPreRelease() override;
    bool isDisallowing() const { return m_disallowing; }

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyRetVal onDisallow(const KyParams& params);
    KyRetVal onAllow(const KyParams& params);

    KyScriptComponent* m_script;
    bool m_disallowing = false;
};
