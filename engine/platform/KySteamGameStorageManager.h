#pragma once
// The game's storage back end on this platform: "settings.dat" (the shared
// blob) in the Steam user-data folder and "user.dat" (the user blob) in
// Steam remote storage, through the local Steam stand-in for the signed-in
// user, under the file service's save folder. Created in the game list, after
// the storage manager it attaches to. Main thread only.
#include "KyGameStorageManager.h"
#include "KyLocalSteamStorage.h"

#include <cstdint>
#include <functional>
#include <string>

class KySteamGameStorageManager final
    : public KySystemComponentT<KySteamGameStorageManager, KyGameStorageManager> {
public:
    static constexpr const char* kComponentName = "KySteamGameStorageManager";
    static constexpr const char* kSettingsFile = "settings.dat";
    static constexpr const char* kUserFile = "user.dat";
    // Storage of the local Steam user under the save folder. Without a save
    // folder or a signed-in user nothing is loaded and saving stays disabled.
    bool init();
    // Loads "settings.dat" and "user.dat" (KyLocalSteamStorage keeps each
    // one's previous generation and rejected copies beside it) and enables
    // saving. A file that cannot be read is kept aside as "<name>.bad-N"
    // and its previous generation restored; when neither reads, that
    // document starts fresh. The player is told by a message box either
    // way. When a rejected file cannot be kept, saving stays disabled, so
    // the player's file is never replaced. False only without a storage
    // manager.
    bool init(const std::string& baseFolder, uint64_t userId);

    bool save(const KyArray<uint8_t>& sharedBlob, const KyArray<uint8_t>& userBlob) override;
    // Remote storage is written by save(); nothing more to send.
    void cloudSave(const KyArray<uint8_t>& userBlob) override;

    const KyLocalSteamStorage& getStorage() const { return m_storage; }

private:
    enum Outcome { kNone, kCurrent, kRestored, kFresh, kUnkept };
    struct Generations {
        Outcome outcome = kUnkept;
        std::string keptCurrent, keptPrevious;  // names of the rejected copies, "" for none
    };
    using Reader = std::function<bool(const void* data, uint32_t size)>;
    // One saved file's generations at start-up: the current file when it
    // reads, else the previous one (written back as the current file), else
    // nothing (kFresh); kUnkept when a rejected file could not be kept aside
    // or the restored one not written.
    static Generations loadGenerations(const std::string& path, const Reader& read);

    KyLocalSteamStorage m_storage;
    bool m_settingsGood = false;
    bool m_userGood = false;
};
