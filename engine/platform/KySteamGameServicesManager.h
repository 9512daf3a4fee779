#pragma once
// The game services on the local Steam stand-in: signs in with the Steam user
// at init (his 64-bit id as 16 lower-case hexadecimal digits, his persona
// name), fills the friends list once, unlocks achievements in the user's
// stats and opens the overlay (logged). Created in the game list after the
// storage back end. Main thread only.
#include "KyGameServicesManager.h"

#include <cstdint>
#include <string>

class KySteamGameServicesManager final
    : public KySystemComponentT<KySteamGameServicesManager, KyGameServicesManager> {
public:
    static constexpr const char* kComponentName = "KySteamGameServicesManager";

    KySteamGameServicesManager() { m_authenticationType = "Steam"; }

    // Base init, then the user's stats from the content root and save folder
    // of the file service, sign-in and friends. Without a signed-in user the
    // player stays signed out; true either way.
    bool init() override;
    // The same with the stats' content root and save folder given.
    bool init(const std::string& rootPath, const std::string& saveFolder);
    void resetInstance() override;

    // Calls back only for an id of exactly 16 hexadecimal digits whose user
    // has a persona name.
    void lookUpGamerTag(const std::string& id, GamerTagCallback callback) override;
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string& name) override;
    void showPlatformOverlay() override;

    // "%016llx".
    static std::string formatGamerId(uint64_t steamId);
    // The inverse: false unless the text is exactly 16 hexadecimal digits.
    static bool parseGamerId(const std::string& text, uint64_t& out);
};
