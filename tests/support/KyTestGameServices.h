#pragma once
// Game services without a platform: a test signs the player in and out
// itself (setSignedIn, setSignedOut); sign-in requests, sign-out requests
// and achievements go nowhere; a test adds the friends.
#include "KyGameServicesManager.h"

#include <string>

class KyTestGameServices final : public KyGameServicesManager {
public:
    static KyTestGameServices* create() { return new KyTestGameServices(); }
    const char* getComponentName() const override { return "KyTestGameServices"; }
    void resetInstance() override { clearInstance(); }
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string&) override {}
    void addFriend(const std::string& id, const std::string& name) { m_friends.push_back({id, name}); }
};
