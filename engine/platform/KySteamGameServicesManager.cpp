/*
 * Signs the player in from the local Steam user and answers friend, gamer tag and achievement
 * requests from the same Steam object. init() loads the stats before it checks for a user, then
 * sets the signed-in id and name and fills the friends list. Ids travel as text, written by
 * formatGamerId and read back by parseGamerId.
 */
#include "KySteamGameServicesManager.h"

#include "KyFile.h"
#include "KyLocalSteam.h"
#include "KySys.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

std::string KySteamGameServicesManager::formatGamerId(uint64_t steamId) {
    // Room for sixteen digits and the terminator. The zero padding fixes the length that
    // parseGamerId insists on: 255 becomes "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, steamId);
    return text;
}

bool KySteamGameServicesManager::parseGamerId(const std::string& text, uint64_t& out) {
    if (text.size() != 16) return false;
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // A digit adds four bits, so sixteen of them fill the 64 bits exactly. After "1f" the
        // value is 1 * 16 + 15 = 31.
        value = value << 4 | uint64_t(digit);
    }
    out = value;
    return true;
}

bool KySteamGameServicesManager::init() {
    const KyFile* file = KyFile::instance();
    return init(file ? file->getRootPath() : std::string(), file ? file->getSavePath() : std::string());
}

bool KySteamGameServicesManager::init(const std::string& rootPath, const std::string& saveFolder) {
    if (!KyGameServicesManager::init()) return false;
    KyLocalSteam& steam = KyLocalSteam::get();
    steam.loadUserStats(rootPath, saveFolder);
    if (!steam.hasUser()) return true;

    setSignedIn(formatGamerId(steam.getUserId()), steam.getPersonaName());
    // A negative count becomes 0; cast to size_t it would ask resize for an enormous list.
    const int32_t count = std::max(steam.getFriendCount(), 0);
    m_friends.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t id = steam.getFriendByIndex(i);
        m_friends[size_t(i)] = UserInfo{formatGamerId(id), steam.getFriendPersonaName(id)};
    }
    if (KySys* sys = KySys::instance())
        sys->printf("KySteamGameServicesManager: signed in as %s, %d friends\n", getUserId().c_str(), count);
    return true;
}

void KySteamGameServicesManager::resetInstance() {
    KySystemComponentT<KySteamGameServicesManager, KyGameServicesManager>::resetInstance();
    clearInstance();
}

void KySteamGameServicesManager::lookUpGamerTag(const std::string& id, GamerTagCallback callback) {
    uint64_t steamId;
    if (!callback || !parseGamerId(id, steamId)) return;
    const std::string name = KyLocalSteam::get().getFriendPersonaName(steamId);
    // Without a name there is no callback at all, so a caller cannot wait for an answer.
    if (!name.empty()) callback(UserInfo{id, name});
}

void KySteamGameServicesManager::unlockPlatformAchievement(const std::string& name) {
    KyLocalSteamUserStats& stats = KyLocalSteam::get().getUserStats();
    bool achieved = false;
    // Stops when the lookup fails or the achievement is already held, so the stats are stored only
    // after a new unlock.
    if (!stats.getAchievement(name, achieved) || achieved) return;
    stats.setAchievement(name);
    stats.storeStats();
}

void KySteamGameServicesManager::showPlatformOverlay() { KyLocalSteam::get().activateGameOverlay(""); }
