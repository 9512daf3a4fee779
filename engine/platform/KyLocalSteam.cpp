#include "KyLocalSteam.h"

#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLocalSteamStorage.h"
#include "KyLog.h"

#include "KySys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

KyLocalSteam& KyLocalSteam::get() {
    static KyLocalSteam steam;
    return steam;
}

bool KyLocalSteam::init() {
    const char* disabled = std::getenv("KY_STEAM_DISABLED");
    if (disabled && std::strcmp(disabled, "1") == 0) return false;
    m_running = true;
    const char* id = std::getenv("KY_STEAM_USER_ID");
    m_userId = id ? std::strtoull(id, nullptr, 10) : 76561197960265728ull + uint64_t(getuid());
    const char* name = std::getenv("KY_STEAM_USER_NAME");
    if (!name) name = std::getenv("USER");
    m_userName = name ? name : "Player";
    return true;
}

std::string KyLocalSteam::getCurrentGameLanguage() const {
    const char* language = std::getenv("KY_STEAM_LANGUAGE");
    return language ? language : "english";
}

std::string KyLocalSteam::getIPCountry() const {
    const char* country = std::getenv("KY_STEAM_COUNTRY");
    return country ? country : "US";
}

void KyLocalSteam::shutdown() { m_running = false; }

void KyLocalSteam::writeMiniDump(uint32_t code) {
    kyLog("Crash: signal %u\n", code);
}

bool KyLocalSteam::loadUserStats(const std::string& rootPath, const std::string& saveFolder) {
    KyJsonContainer definition;
    bool found = false;
    if (s_definitionSource) {
        found = s_definitionSource(definition);
    } else if (std::ifstream in(rootPath + KyLocalSteamUserStats::kDefinitionPath, std::ios::binary); in) {
        std::stringstream text;
        text << in.rdbuf();
        found = KyJsonReader().loadFromString(definition, text.str());
    }
    if (!m_userStats.parseDefinition(found ? definition : KyJsonContainer()))
        if (KySys* sys = KySys::instance()) sys->printf("KyLocalSteam: no achievement or stat definition\n");
    if (!hasUser() || saveFolder.empty()) return false;
    const std::string folder = KyLocalSteamStorage::userFolder(saveFolder, m_userId);
    ::mkdir(folder.c_str(), 0755);
    return m_userStats.load(folder + KyLocalSteamUserStats::kFileName);
}

uint64_t KyLocalSteam::getFriendByIndex(int32_t index) const {
    const auto& friends = m_userStats.getFriends();
    return index >= 0 && index < int32_t(friends.size()) ? friends[size_t(index)].id : 0;
}

std::string KyLocalSteam::getFriendPersonaName(uint64_t id) const {
    if (hasUser() && id == m_userId) return m_userName;
    return m_userStats.getFriendPersonaName(id);
}

void KyLocalSteam::activateGameOverlay(const std::string& dialog) const {
    if (KySys* sys = KySys::instance()) sys->printf("Steam overlay: dialog \"%s\"\n", dialog.c_str());
}

void KyLocalSteam::activateGameOverlayToWebPage(const std::string& url) const {
    if (KySys* sys = KySys::instance()) sys->printf("Steam overlay: web page %s\n", url.c_str());
}
