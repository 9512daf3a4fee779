#include "KyLocalSteam.h"

#include "KyLog.h"

#include "KySys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
