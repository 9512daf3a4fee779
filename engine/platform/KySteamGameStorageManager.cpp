/*
 * Loads the settings and user files at start-up, falling back to their previous copies, and writes
 * both on save. init() runs the two files through loadGenerations, whose readers hand the bytes to
 * the storage manager, then reports a restore, a fresh start or a failure to the player and
 * decides whether saving is enabled. The two good flags carry the outcome over to save(), where
 * they decide whether the file on disk may become the previous copy.
 */
#include "KySteamGameStorageManager.h"

#include "KyLog.h"

#include "KyFile.h"
#include "KyLocalSteam.h"
#include "KySys.h"

#include <cstdio>
#include <unistd.h>

namespace {
std::string fileName(const std::string& path) {
    // A path without a slash is already the name; "a/user.dat" gives "user.dat".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Tells the player what happened to a saved file: logged, and a message box
// through the system service.
void notify(const char* caption, const std::string& text) {
    kyLog("KySteamGameStorageManager: %s\n", text.c_str());
    if (KySys* sys = KySys::instance()) sys->messageBox(caption, text.c_str());
}
}  // namespace

bool KySteamGameStorageManager::init() {
    const KyFile* file = KyFile::instance();
    const std::string base = file ? file->getSavePath() : std::string();
    const KyLocalSteam& steam = KyLocalSteam::get();
    if (base.empty() || !steam.hasUser()) {
        kyLog("KySteamGameStorageManager: %s; settings and progress are not saved this run\n",
                base.empty() ? "no save folder" : "no signed-in user");
        // Reports success although m_storage is left uninitialised and setSavingEnabled is not
        // called.
        return true;
    }
    return init(base, steam.getUserId());
}

KySteamGameStorageManager::Generations KySteamGameStorageManager::loadGenerations(const std::string& path,
                                                                                  const Reader& read) {
    using S = KyLocalSteamStorage;
    // The outcome starts as kUnkept, so the early returns below that set nothing report exactly
    // that.
    Generations got;
    const std::string previous = S::previousOf(path);
    // Whatever the checks made of a rejected file, the player's bytes stay
    // on disk under a name of their own.
    auto keep = [](const std::string& file, std::string& kept) {
        kept = fileName(S::keepRejected(file));
        if (!kept.empty())
            kyLog("KySteamGameStorageManager: %s was rejected; kept as %s\n", file.c_str(), kept.c_str());
        return !kept.empty();
    };
    if (S::fileExistsAt(path)) {
        KyArray<uint8_t> bytes;
        // An empty file counts as unreadable and is not passed to the reader.
        if (S::readFileAt(path, bytes) && !bytes.empty() && read(bytes.data(), uint32_t(bytes.size()))) {
            got.outcome = kCurrent;
            return got;
        }
        // The rejected file must have its own copy before going on, since the steps below
        // overwrite or unlink this path.
        if (!keep(path, got.keptCurrent)) return got;
    } else if (!S::fileExistsAt(previous)) {
        // Neither generation exists, as on a first run; init() shows no message for this.
        got.outcome = kNone;
        return got;
    }
    // Reached when the current file was rejected, or when it is missing but a previous one exists.
    if (S::fileExistsAt(previous)) {
        KyArray<uint8_t> bytes;
        if (S::readFileAt(previous, bytes) && !bytes.empty() && read(bytes.data(), uint32_t(bytes.size()))) {
            // The restored generation becomes the current file at once.
            if (S::writeFileAtomic(path, bytes.data(), bytes.size())) got.outcome = kRestored;
            // If the write back failed the outcome is still kUnkept, although the reader has
            // already accepted the data.
            return got;
        }
        if (!keep(previous, got.keptPrevious)) return got;
        ::unlink(previous.c_str());
    }
    ::unlink(path.c_str());
    // At least one kept name is set here. An empty keptCurrent means the current file was missing,
    // an empty keptPrevious that there was no previous copy; init() words its message from this.
    got.outcome = kFresh;
    return got;
}

bool KySteamGameStorageManager::init(const std::string& baseFolder, uint64_t userId) {
    KyStorageManager* sm = KyStorageManager::instance();
    if (!sm) return false;
    if (!m_storage.init(baseFolder, userId)) {
        kyLog("KySteamGameStorageManager: %s\n", "no user storage; settings and progress are not saved this run");
        return true;
    }
    // Ties a path to its message texts, its reader, the document to clear and its good flag, so
    // that both files go through the same loop.
    struct File {
        std::string path;
        const char* caption;
        const char* what;
        const char* fresh;
        Reader read;
        KyJsonContainer* document;
        bool* good;
    };
    const File files[] = {
        {m_storage.getUserDataFolder() + kSettingsFile, "Settings", "Your settings",
         "the settings start from their defaults",
         [sm](const void* data, uint32_t size) { return sm->loadSharedData(data, size); }, &sm->getSharedData(),
         &m_settingsGood},
        {m_storage.getRemoteFolder() + kUserFile, "Saved game", "Your saved game", "a new career starts",
         [sm](const void* data, uint32_t size) { return sm->loadUserData(data, size); }, &sm->getUserData(),
         &m_userGood},
    };
    // One file that ends as kUnkept turns saving off for both, since save() writes the two
    // together.
    bool saving = true;
    for (const File& file : files) {
        const std::string name = fileName(file.path);
        const std::string what = std::string(file.what) + " (" + name + ")";
        const Generations got = loadGenerations(file.path, file.read);
        *file.good = got.outcome == kCurrent || got.outcome == kRestored;
        switch (got.outcome) {
        case kNone:
        case kCurrent:
            break;
        case kRestored: {
            const std::string kept =
                got.keptCurrent.empty() ? std::string() : "; the damaged file is kept as " + got.keptCurrent;
            notify(file.caption, what + (got.keptCurrent.empty() ? " was missing" : " could not be read") +
                                     " and was restored from its previous copy" + kept + ".");
            break;
        }
        case kFresh: {
            // Drops whatever the rejected reads may have left in the document.
            file.document->clear();
            const bool both = !got.keptCurrent.empty() && !got.keptPrevious.empty();
            const std::string head =
                both                      ? " and its previous copy could not be read: "
                : got.keptCurrent.empty() ? " was missing and its previous copy could not be read: "
                                          : " could not be read and there is no previous copy: ";
            // When only one file was kept the other name is empty, so joining the two yields the
            // single name.
            const std::string kept =
                both ? got.keptCurrent + " and " + got.keptPrevious : got.keptCurrent + got.keptPrevious;
            // Cuts the name off the end and leaves the slash: "a/user.dat" gives "a/".
            const std::string folder = file.path.substr(0, file.path.size() - name.size());
            notify(file.caption, what + head + file.fresh + ". " +
                                     (both ? "The damaged files are kept as " : "The damaged file is kept as ") +
                                     kept + " in " + folder + ".");
            break;
        }
        case kUnkept:
            notify(file.caption, what + " could not be read, and could not be kept aside or restored: nothing is " +
                                     "saved this run, so that the file stays as it is.");
            saving = false;
            break;
        }
    }
    sm->setSavingEnabled(saving);
    return true;
}

bool KySteamGameStorageManager::save(const KyArray<uint8_t>& sharedBlob, const KyArray<uint8_t>& userBlob) {
    if (!m_storage.isReady()) return false;
    const std::string settingsPath = m_storage.getUserDataFolder() + kSettingsFile;
    const std::string userPath = m_storage.getRemoteFolder() + kUserFile;
    // The file on disk is the last good generation only when it was read
    // whole or written by this run.
    if (m_settingsGood) KyLocalSteamStorage::keepAsPrevious(settingsPath);
    if (m_userGood) KyLocalSteamStorage::keepAsPrevious(userPath);
    // The writes come after keepAsPrevious, because afterwards these paths hold the new data. The
    // second is tried even when the first fails.
    const bool settingsOk = KyLocalSteamStorage::writeFileAtomic(settingsPath, sharedBlob.data(), sharedBlob.size());
    const bool userOk = m_storage.fileWrite(kUserFile, userBlob.data(), userBlob.size());
    // A successful write makes the file good, so the next save keeps it as the previous copy.
    // After a first run with no files, the first save therefore keeps nothing and the second does.
    // A failed write does not clear the flag.
    m_settingsGood = m_settingsGood || settingsOk;
    m_userGood = m_userGood || userOk;
    if (!settingsOk || !userOk)
        kyLog("KySteamGameStorageManager: save failed (%s)\n",
                !settingsOk && !userOk ? "settings.dat, user.dat" : !settingsOk ? "settings.dat" : "user.dat");
    return settingsOk && userOk;
}

void KySteamGameStorageManager::cloudSave(const KyArray<uint8_t>&) {}
