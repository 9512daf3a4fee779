#pragma once
// Base of the game's platform identity service, a component of the game list:
// whether the player is signed in, his user id and gamer tag, his friends,
// achievements and a few platform screens. Other services hear about sign-in
// through KyListener. The platform's class (created in place of this one)
// signs in and fills the friends; this base keeps the state and the rules
// that do not depend on the platform. Main thread only.
#include "KyHook.h"
#include "KyParams.h"
#include "KySystemComponent.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class KyGameServicesManager : public KySystemComponent {
public:
    struct UserInfo {
        std::string id;
        std::string name;
    };
    using GamerTagCallback = std::function<void(const UserInfo&)>;

    // Told of sign-in and sign-out, in registration order. A listener removes
    // itself before it is destroyed.
    class KyListener {
    public:
        virtual ~KyListener() = default;
        virtual void onSignIn() {}
        virtual void onSignOut() {}
        virtual void onNotify() {}
    };

    // What the game above answers: the "Achievements" sheet row of a number
    // (the cell in the column named after the authentication type, and the
    // row's "Decal"; false without a row), the decal grant and the text
    // macros.
    struct Hooks {
        KyHook<bool(int32_t id, const std::string& column, std::string& platformName, std::string& decal)>
            findAchievement{"KyGameServicesManager.findAchievement"};
        KyHook<void(const std::string& decal)> grantDecal{"KyGameServicesManager.grantDecal"};
        KyHook<void(const char* name, const char* text)> setTextMacro{"KyGameServicesManager.setTextMacro"};
        // Sends the sign-in record of the player just signed in.
        KyHook<void()> recordSignedIn{"KyGameServicesManager.recordSignedIn"};
    };
    static Hooks& hooks();

    static KyGameServicesManager* instance() { return s_instance; }

    // Registers the tick in the phase "Network"; true.
    virtual bool init();
    // Unregisters the tick.
    void release() override;

    virtual bool isRealTimeMultiplayerAllowed() { return true; }
    virtual bool isAsyncMultiplayerAllowed() { return true; }
    virtual bool canShowGamerCard() { return false; }
    // Calls back once with {id, name} when the user is known; never otherwise.
    // The base looks among the friends.
    virtual void lookUpGamerTag(const std::string& id, GamerTagCallback callback);
    virtual void tick(float dt) { (void)dt; }
    virtual void onRecordHeroStats(const KyParams& params) { (void)params; }
    virtual void onGameBegin(const KyParams& params) { (void)params; }
    virtual void onGameEnd(const KyParams& params) { (void)params; }
    virtual void startPlatformSignIn() = 0;
    virtual void startPlatformSignOut() = 0;
    // Unlocks the platform's achievement of that name; names the platform does
    // not know and achievements already unlocked are left alone.
    virtual void unlockPlatformAchievement(const std::string& name) = 0;
    virtual void showPlatformOverlay() {}
    virtual void showPlatformAccountPicker() {}
    virtual void showPlatformGamerCard(const std::string& userId) { (void)userId; }

    // The first sign-in stores the id and tag, sets the text macro
    // "GAMER_TAG", tells every listener and then sends the sign-in record
    // (once per run: a sign-in after a sign-out sends none); later calls only
    // clear the pending flag.
    void setSignedIn(const std::string& userId, const std::string& gamerTag);
    void signIn();
    void signOut();
    // The platform has signed the player out (a finished sign-out, or the
    // platform's own): clears the signed-in and pending flags and tells
    // every listener; the id and tag stay. Nothing when not signed in.
    void setSignedOut();
    // Only while signed in.
    void showAchievements();
    void showAccountPicker();
    void showGamerCard(const std::string& userId);

    // Unlocks the platform achievement named in the number's row (when its
    // cell is not empty), then grants the row's decal (none for a missing
    // row or an empty cell).
    void unlockAchievement(int32_t id);

    // Exact, case-sensitive id match; null when none.
    const UserInfo* findFriend(const std::string& id) const;
    void addListener(KyListener* listener);
    void removeListener(KyListener* listener);

    bool isSignedIn() const { return m_signedIn; }
    bool isSignOperationPending() const { return m_pending; }
    // The platform's name sent as the web service's "AuthType".
    const std::string& getAuthenticationType() const { return m_authenticationType; }
    const std::string& getUserId() const { return m_userId; }
    const std::string& getGamerTag() const { return m_gamerTag; }
    const std::deque<UserInfo>& getFriends() const { return m_friends; }

protected:
    KyGameServicesManager() { s_instance = this; }
    ~KyGameServicesManager() override;
    void clearInstance() {
        if (s_instance == this) s_instance = nullptr;
    }

    std::string m_authenticationType;
    std::deque<UserInfo> m_friends;

private:
    inline static KyGameServicesManager* s_instance = nullptr;
    bool m_signedIn = false;
    bool m_pending = false;
    bool m_signInRecorded = false;
    std::vector<KyListener*> m_listeners;
    std::string m_userId;
    std::string m_gamerTag = "Player";
};
