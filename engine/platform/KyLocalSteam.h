#pragma once
// Local stand-in for the Steam client: the signed-in user comes from settings
// (environment variables KY_STEAM_USER_ID and KY_STEAM_USER_NAME; id 0 means no
// user) and KY_STEAM_DISABLED=1 makes start-up fail as if Steam were not running.
// The game language is KY_STEAM_LANGUAGE (a lower-case English word, default
// "english") and the network address's country KY_STEAM_COUNTRY (default "US").
// The user's friends, achievements and stats live in a file of the user's own
// (KyLocalSteamUserStats), loaded by loadUserStats; overlay calls only log.
#include "KyLocalSteamUserStats.h"

#include <cstdint>
#include <string>

class KyLocalSteam {
public:
    static KyLocalSteam& get();

    bool init();
    void shutdown();
    bool isRunning() const { return m_running; }
    bool hasPipe() const { return m_running; }
    // Null-equivalent when no user is signed in.
    bool hasUser() const { return m_running && m_userId != 0; }
    uint64_t getUserId() const { return m_userId; }
    const std::string& getUserName() const { return m_userName; }
    void runCallbacks() {}
    // Read from the settings at each call, whether or not init has run.
    std::string getCurrentGameLanguage() const;
    std::string getIPCountry() const;
    void writeMiniDump(uint32_t code);

    // Where the game's achievement and stat definition comes from once the
    // asset system is up (the program installs it); without one the loose
    // file under the content root is read.
    using DefinitionSource = std::function<bool(KyJsonContainer& out)>;
    static void setDefinitionSource(DefinitionSource source) { s_definitionSource = std::move(source); }

    // Loads the game's achievement and stat definition and the signed-in user's file under the save folder. False when
    // no user is signed in or the user's file is unreadable (it is then kept
    // aside and the user starts from the defaults).
    bool loadUserStats(const std::string& rootPath, const std::string& saveFolder);
    KyLocalSteamUserStats& getUserStats() { return m_userStats; }
    const KyLocalSteamUserStats& getUserStats() const { return m_userStats; }

    std::string getPersonaName() const { return hasUser() ? m_userName : std::string(); }
    int32_t getFriendCount() const { return int32_t(m_userStats.getFriends().size()); }
    // 0 for an index outside the list.
    uint64_t getFriendByIndex(int32_t index) const;
    // The signed-in user's own name for his id, a friend's name for a
    // friend's, "" for anybody else.
    std::string getFriendPersonaName(uint64_t id) const;

    // The overlay has no window here: each call is logged.
    void activateGameOverlay(const std::string& dialog) const;
    void activateGameOverlayToWebPage(const std::string& url) const;

private:
    bool m_running = false;
    uint64_t m_userId = 0;
    std::string m_userName;
    KyLocalSteamUserStats m_userStats;
    inline static DefinitionSource s_definitionSource;
};
