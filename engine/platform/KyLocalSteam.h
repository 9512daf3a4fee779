#pragma once
// Local stand-in for the Steam client: the signed-in user comes from settings
// (environment variables KY_STEAM_USER_ID and KY_STEAM_USER_NAME; id 0 means no
// user) and KY_STEAM_DISABLED=1 makes start-up fail as if Steam were not running.
// The game language is KY_STEAM_LANGUAGE (a lower-case English word, default
// "english") and the network address's country KY_STEAM_COUNTRY (default "US").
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

private:
    bool m_running = false;
    uint64_t m_userId = 0;
    std::string m_userName;
};
