#pragma once
// The platform's game services for screen scripts: sign-in and sign-out,
// whether the player is signed in and what the platform allows, the
// achievement and account screens, and "OnSignIn" / "OnSignOut" when the
// player signs in or out while the node's project is loaded (it listens
// from post-load to pre-release; a screen that needs the current state asks
// "IsSignedIn" when it starts). Main thread only.
#include "KyEntity.h"
#include "KyGameServicesManager.h"

class KyScriptComponent;

class KyGameServicesEntity : public KyEntity, public KyGameServicesManager::KyListener {
public:
    static const KyTypeRecord kTypeRecord;

    KyGameServicesEntity();
    ~KyGameServicesEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;
    void onSignIn() override;
    void onSignOut() override;
    void onNotify() override {}

    KyScriptComponent* getScript() const { return m_script; }

private:
    void stopListening();

    KyScriptComponent* m_script;
    bool m_listening = false;
};
