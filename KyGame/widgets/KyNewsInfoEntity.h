#pragma once
// Lets a screen's script ask about the stored news: "IsAvailable" (news
// data is held), "IsInterstitial" and "IsUnread" (both false without news
// data), read from the cloud manager each time; "OnReceived" fires whenever
// "OnNewsReceived" is broadcast. Main thread only.
#include "KyEntity.h"

class KyScriptComponent;

class KyNewsInfoEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyNewsInfoEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    static bool isAvailable();
    static bool isInterstitial();
    static bool isUnread();

    KyScriptComponent* getScript() const { return m_script; }

private:
    KyScriptComponent* m_script;
};
