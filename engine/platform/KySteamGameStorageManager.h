#pragma once
// The game's storage back end on this platform: "settings.dat" (the shared
// blob) in the Steam user-data folder and "user.dat" (the user blob) in
// Steam remote storage, through the local Steam stand-in for the signed-in
// user, under the file service's save folder. Created in the game list, after
// the storage manager it attaches to. Main thread only.
#include "KyGameStorageManager.h"
#include "KyLocalSteamStorage.h"

#include <string>

class KySteamGameStorageManager final
    : public KySystemComponentT<KySteamGameStorageManager, KyGameStorageManager> {
public:
    static constexpr const char* kComponentName = "KySteamGameStorageManager";
    static constexpr const char* kSettingsFile = "settings.dat";
    static constexpr const char* kUserFile = "user.dat";
    // Where a "user.dat" that fails its checks is kept before anything
    // overwrites it.
    static constexpr const char* kRejectedUserFile = "user.dat.bad";

    // Storage of the local Steam user under the save folder. Without a save
    // folder or a signed-in user nothing is loaded and saving stays disabled.
    bool init();
    // Loads "settings.dat", then "user.dat" when remote storage holds it, and
    // enables saving. False (start-up fails) when "user.dat" exists but cannot
    // be read. A "user.dat" that the storage manager rejects is first copied
    // to kRejectedUserFile; when that copy fails saving stays disabled, so the
    // player's file is never replaced by defaults.
    bool init(const std::string& baseFolder, uint64_t userId);

    bool save(const KyArray<uint8_t>& sharedBlob, const KyArray<uint8_t>& userBlob) override;
    // Remote storage is written by save(); nothing more to send.
    void cloudSave(const KyArray<uint8_t>& userBlob) override;

    const KyLocalSteamStorage& getStorage() const { return m_storage; }

private:
    KyLocalSteamStorage m_storage;
};
