#include "KySteamGameStorageManager.h"

#include "KyLog.h"

#include "KyFile.h"
#include "KyFileUtil.h"
#include "KyLocalSteam.h"
#include "KySys.h"

#include <cstdarg>
#include <cstdio>

namespace {
__attribute__((format(printf, 1, 2))) void logLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    kyLogV(format, args);
    va_end(args);
}
}  // namespace

bool KySteamGameStorageManager::init() {
    const KyFile* file = KyFile::instance();
    const std::string base = file ? file->getSavePath() : std::string();
    const KyLocalSteam& steam = KyLocalSteam::get();
    if (base.empty() || !steam.hasUser()) {
        logLine("KySteamGameStorageManager: %s; settings and progress are not saved this run\n",
                base.empty() ? "no save folder" : "no signed-in user");
        return true;
    }
    return init(base, steam.getUserId());
}

bool KySteamGameStorageManager::init(const std::string& baseFolder, uint64_t userId) {
    KyStorageManager* sm = KyStorageManager::instance();
    if (!sm) return false;
    if (!m_storage.init(baseFolder, userId)) {
        logLine("KySteamGameStorageManager: %s\n", "no user storage; settings and progress are not saved this run");
        return true;
    }

    KyArray<uint8_t> settings;
    const std::string settingsPath = m_storage.getUserDataFolder() + kSettingsFile;
    if (KyFileUtil::loadFile(settingsPath, settings) && !sm->loadSharedData(settings.data(), uint32_t(settings.size())))
        logLine("KySteamGameStorageManager: %s was rejected; settings start from their defaults\n",
                settingsPath.c_str());

    if (m_storage.fileExists(kUserFile)) {
        KyArray<uint8_t> user;
        if (!m_storage.fileRead(kUserFile, user)) return false;
        if (!sm->loadUserData(user.data(), uint32_t(user.size()))) {
            if (!m_storage.fileWrite(kRejectedUserFile, user.data(), user.size())) {
                logLine("KySteamGameStorageManager: %s was rejected and could not be kept; saving is disabled\n",
                        kUserFile);
                return true;
            }
            logLine("KySteamGameStorageManager: %s was rejected; kept as %s\n", kUserFile, kRejectedUserFile);
        }
    }
    sm->setSavingEnabled(true);
    return true;
}

bool KySteamGameStorageManager::save(const KyArray<uint8_t>& sharedBlob, const KyArray<uint8_t>& userBlob) {
    if (!m_storage.isReady()) return false;
    const bool settingsOk = KyLocalSteamStorage::writeFileAtomic(m_storage.getUserDataFolder() + kSettingsFile,
                                                                 sharedBlob.data(), sharedBlob.size());
    const bool userOk = m_storage.fileWrite(kUserFile, userBlob.data(), userBlob.size());
    if (!settingsOk || !userOk)
        logLine("KySteamGameStorageManager: save failed (%s)\n",
                !settingsOk && !userOk ? "settings.dat, user.dat" : !settingsOk ? "settings.dat" : "user.dat");
    return settingsOk && userOk;
}

void KySteamGameStorageManager::cloudSave(const KyArray<uint8_t>&) {}
