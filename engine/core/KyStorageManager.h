#pragma once
// Everything the game remembers, as three documents: game data (this run
// only), shared data (machine settings, saved as the settings blob) and user
// data (the player's progress, saved as the user blob and sent to cloud
// storage). Saving packs the two saved documents into save blobs and hands
// them to the platform's back end, which also brings them back at start-up.
// Main thread only.
//
// Save blob, all numbers little-endian:
//   0  "0HMS"
//   4  raw size: bytes of the binary JSON before compression (at most 4 MiB)
//   8  packed size: bytes of the zlib stream that follows
//   12 check: 32-bit FNV-1a of the packed bytes
//   16 the document's binary JSON blob, zlib-compressed
#include "KyArray.h"
#include "KyEventMap.h"
#include "KyJsonContainer.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <string>

class KyStorageManager final : public KySystemComponentT<KyStorageManager> {
public:
    static constexpr const char* kComponentName = "KyStorageManager";

    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kMaxRawSize = 0x400000;
    // User blobs above this size are not sent to cloud storage.
    static constexpr int32_t kMaxCloudSize = 0x40000;
    // Real-time seconds between two cloud sends.
    static constexpr float kCloudSaveInterval = 30.0f;

    // The platform's storage back end. Blobs are valid only during the call.
    class KyGameInterface {
    public:
        virtual ~KyGameInterface() = default;
        // Writes both blobs to their local files; false (and logged by the
        // back end) when either write failed.
        virtual bool save(const KyArray<uint8_t>& sharedBlob, const KyArray<uint8_t>& userBlob) = 0;
        virtual void cloudSave(const KyArray<uint8_t>& userBlob) = 0;
    };

    // Registers the "HandlePendingCloudSave" handler with the event manager,
    // which must exist already.
    KyStorageManager();

    bool init() { return true; }

    KyJsonContainer& getGameData() { return m_gameData; }
    KyJsonContainer& getSharedData() { return m_sharedData; }
    KyJsonContainer& getUserData() { return m_userData; }

    // Does nothing until the back end has enabled saving, and writes nothing
    // (false, logged once) in a run that met damaged content. Otherwise
    // broadcasts "OnStorageManagerSave", stamps the user data's "Date" with
    // [year, month, day] of the local clock and hands both blobs to the back
    // end; with `cloud`, also sends a changed user blob of at most
    // kMaxCloudSize bytes to the cloud, at most once per kCloudSaveInterval
    // (requests meanwhile collapse into one later send of the newest data).
    // False when a blob could not be built or the back end's write failed.
    bool save(bool cloud);

    // Saves asked for while a hold is on are written once, when the last
    // hold is let go: a change made in steps (a race's result, its unlocks
    // and rewards) reaches disk whole or not at all. Holds nest; releasing
    // without a hold does nothing.
    void holdSaves() { ++m_saveHolds; }
    // True unless the save it wrote failed.
    bool releaseSaves();
    bool areSavesHeld() const { return m_saveHolds > 0; }

    // Read a blob into the document, then broadcast
    // "OnStorageManagerSharedDataChanged" / "OnStorageManagerUserDataChanged"
    // whether it read or not. False when the blob was rejected: a bad header
    // or stream leaves the document as it was, a bad body leaves it null.
    bool loadSharedData(const void* data, uint32_t size);
    bool loadUserData(const void* data, uint32_t size);

    void setSavingEnabled(bool enabled) { m_savingEnabled = enabled; }
    bool isSavingEnabled() const { return m_savingEnabled; }
    // The back end attaches itself (non-owning) and detaches with null.
    void setGameInterface(KyGameInterface* gameInterface) { m_gameInterface = gameInterface; }
    KyGameInterface* getGameInterface() const { return m_gameInterface; }

    // Builds a save blob of the document; on failure `out` is empty.
    static bool writeBlob(const KyJsonContainer& document, KyArray<uint8_t>& out);
    // Checks and unpacks a save blob. Header failures (size, magic, raw size
    // over kMaxRawSize, length other than packed size + 16, check) and a
    // stream that does not uncompress into raw size bytes leave the document
    // unchanged; a body that is not a binary JSON blob leaves it null. Each
    // failure appends its reason and "\n" to `errorText` when given.
    static bool readBlob(const void* data, uint32_t size, KyJsonContainer& document,
                         std::string* errorText = nullptr);

private:
    void handlePendingCloudSave();
    void sendToCloud(const KyArray<uint8_t>& userBlob);

    KyEventMap m_eventMap;
    KyJsonContainer m_gameData;
    KyJsonContainer m_sharedData;
    KyJsonContainer m_userData;
    KyGameInterface* m_gameInterface = nullptr;
    uint32_t m_lastCloudHash = 0;
    bool m_cloudSaveInFlight = false;
    bool m_cloudSavePending = false;
    bool m_savingEnabled = false;
    int32_t m_saveHolds = 0;
    bool m_heldSave = false;
    bool m_heldCloud = false;
    bool m_refusalLogged = false;
};
