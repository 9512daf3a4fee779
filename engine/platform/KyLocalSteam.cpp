#include "KyLocalSteam.h"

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

void KyLocalSteam::shutdown() { m_running = false; }

void KyLocalSteam::writeMiniDump(uint32_t code) {
    if (KySys* sys = KySys::instance())
        sys->printf("Crash: signal %u\n", code);
    else
        std::fprintf(stderr, "Crash: signal %u\n", code);
}
