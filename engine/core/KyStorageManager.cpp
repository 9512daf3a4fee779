/*
 * Packs documents into checked, compressed blobs and back, and decides when a save really happens.
 * A save passes the enabled, damaged-content and hold gates, lets listeners update the documents
 * by broadcast, then builds both blobs and gives them to the back end. Cloud sends are spaced by a
 * delayed event: while one is in flight, further requests only set a flag, and the event's handler
 * then sends the newest user data.
 */
#include "KyStorageManager.h"

#include "KyEventManager.h"
#include "KyHash.h"
#include "KyJsonBinaryReader.h"
#include "KyJsonBinaryWriter.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KySys.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
constexpr uint8_t kMagic[4] = {'0', 'H', 'M', 'S'};

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters.
uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Returns false so that a check can report and leave in one statement.
bool fail(std::string* errorText, const char* message) {
    if (errorText) {
        errorText->append(message);
        errorText->push_back('\n');
    }
    return false;
}

void broadcast(const char* name) {
    if (KyEventManager* em = KyEventManager::instance()) em->broadcast(name, KyParams());
}

uint32_t blobHash(const KyArray<uint8_t>& blob) { return hashFnv32(blob.data(), blob.size(), kFnv32Basis); }
}  // namespace

KyStorageManager::KyStorageManager() {
    m_eventMap.registerHandler("HandlePendingCloudSave", [this](const KyParams&) { handlePendingCloudSave(); });
}

bool KyStorageManager::writeBlob(const KyJsonContainer& document, KyArray<uint8_t>& out) {
    // The size is measured first because the writer fills a fixed buffer; a written size that
    // differs from it fails the build.
    const uint32_t rawSize = KyJsonBinaryWriter::measure(document);
    std::vector<uint8_t> raw(rawSize);
    uint32_t used = rawSize;
    KyJsonBinaryWriter writer;
    const uLong bound = compressBound(rawSize);
    if (!writer.write(document, raw.data(), used) || used != rawSize || bound > uLong(INT32_MAX - kHeaderSize)) {
        out.resize(0);
        return false;
    }
    // Sized for zlib's worst case, then cut to the bytes really packed once compress has reported
    // them.
    out.resize(int32_t(kHeaderSize + bound));
    uLongf packed = bound;
    if (compress(out.data() + kHeaderSize, &packed, raw.data(), rawSize) != Z_OK) {
        out.resize(0);
        return false;
    }
    out.resize(int32_t(kHeaderSize + packed));
    std::memcpy(out.data(), kMagic, 4);
    writeLe32(out.data() + 4, rawSize);
    writeLe32(out.data() + 8, uint32_t(packed));
    writeLe32(out.data() + 12, hashFnv32(out.data() + kHeaderSize, int32_t(packed), kFnv32Basis));
    return true;
}

bool KyStorageManager::readBlob(const void* data, uint32_t size, KyJsonContainer& document,
                                std::string* errorText) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < kHeaderSize) return fail(errorText, "Save blob shorter than its header");
    if (std::memcmp(bytes, kMagic, 4) != 0) return fail(errorText, "Save blob without the 0HMS magic");
    const uint32_t rawSize = readLe32(bytes + 4);
    const uint32_t packedSize = readLe32(bytes + 8);
    // Checked before the buffer is allocated, so a damaged header can't ask for gigabytes.
    if (rawSize > kMaxRawSize) return fail(errorText, "Save blob raw size above 4 MiB");
    // The sum is taken in 64 bits: a packed size of 0xFFFFFFF8 plus 16 would wrap to 8 in 32 bits.
    // The second test keeps the int32_t cast of the hash length in range.
    if (uint64_t(packedSize) + kHeaderSize != size || size > uint32_t(INT32_MAX)) return fail(errorText, "Save blob length differs from its header");
    // The check covers the packed bytes, so damage is found before zlib or the document is
    // touched.
    if (hashFnv32(bytes + kHeaderSize, int32_t(packedSize), kFnv32Basis) != readLe32(bytes + 12))
        return fail(errorText, "Save blob check mismatch");

    std::vector<uint8_t> raw(rawSize);
    uLongf rawLength = rawSize;
    // A zero-byte destination still needs a valid pointer for zlib.
    uint8_t spare = 0;
    if (uncompress(rawSize ? raw.data() : &spare, &rawLength, bytes + kHeaderSize, packedSize) != Z_OK)
        return fail(errorText, "Save blob does not uncompress");
    KyJsonBinaryReader reader;
    if (!reader.read(document, raw.data(), uint32_t(rawLength))) {
        // Cleared so that no partly read document remains.
        document.clear();
        if (errorText) errorText->append(reader.getErrorText());
        return fail(errorText, "Save blob body is not a binary JSON blob");
    }
    return true;
}

bool KyStorageManager::loadSharedData(const void* data, uint32_t size) {
    const bool ok = readBlob(data, size, m_sharedData);
    broadcast("OnStorageManagerSharedDataChanged");
    return ok;
}

bool KyStorageManager::loadUserData(const void* data, uint32_t size) {
    const bool ok = readBlob(data, size, m_userData);
    broadcast("OnStorageManagerUserDataChanged");
    return ok;
}

bool KyStorageManager::releaseSaves() {
    if (m_saveHolds <= 0) return true;
    // Only the last release goes on, and only if a save was asked for during the hold.
    if (--m_saveHolds > 0 || !m_heldSave) return true;
    // Both flags are reset before saving, so the next hold starts with no leftover request. The
    // hold count is already 0 here, so save doesn't defer again.
    m_heldSave = false;
    const bool cloud = m_heldCloud;
    m_heldCloud = false;
    return save(cloud);
}

bool KyStorageManager::save(bool cloud) {
    // Disabled saving counts as success, so callers don't report an error.
    if (!m_savingEnabled) return true;
    // What the run built from content it could not read (boats, decals and
    // drivers the damaged content did not list) would replace the player's
    // own: nothing is written for the rest of the run.
    if (const KySys* sys = KySys::instance(); sys && sys->hasDamagedContent()) {
        if (!m_refusalLogged)
            kyLog("KyStorageManager: %s could not be read this run; progress and settings are not saved\n",
                  sys->getDamagedContent().c_str());
        m_refusalLogged = true;
        return false;
    }
    if (m_saveHolds > 0) {
        m_heldSave = true;
        // One cloud request among the held saves is enough to make the final save a cloud save.
        m_heldCloud = m_heldCloud || cloud;
        return true;
    }
    // Must come before the blobs are built: handlers such as the settings manager's write their
    // current values into the documents now.
    broadcast("OnStorageManagerSave");
    if (!m_gameInterface) return true;

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    KyJsonContainer& date = m_userData["Date"];
    date.makeArray();
    date.resize(3);
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 become 2025 and 1.
    date[0].putValue(int(local.tm_year + 1900));
    date[1].putValue(int(local.tm_mon + 1));
    date[2].putValue(int(local.tm_mday));

    KyArray<uint8_t> sharedBlob;
    KyArray<uint8_t> userBlob;
    // Both blobs are built before the back end is called, so a failure in either leaves both files
    // unwritten.
    if (!writeBlob(m_sharedData, sharedBlob) || !writeBlob(m_userData, userBlob)) return false;
    const bool written = m_gameInterface->save(sharedBlob, userBlob);

    // An unchanged user blob isn't sent again. The date is part of it, so a new day alone makes it
    // differ.
    if (cloud && userBlob.size() <= kMaxCloudSize && blobHash(userBlob) != m_lastCloudHash) {
        if (m_cloudSaveInFlight) m_cloudSavePending = true;
        else sendToCloud(userBlob);
    }
    return written;
}

void KyStorageManager::sendToCloud(const KyArray<uint8_t>& userBlob) {
    m_gameInterface->cloudSave(userBlob);
    m_lastCloudHash = blobHash(userBlob);
    m_cloudSaveInFlight = true;
    if (KyEventManager* em = KyEventManager::instance())
        em->queueDelayedEvent(kCloudSaveInterval, true, "HandlePendingCloudSave", KyParams());
}

// Runs when the interval is over. A pending request is sent from the present user data, and that
// send starts a new interval; without one, the next cloud save goes out directly.
void KyStorageManager::handlePendingCloudSave() {
    m_cloudSaveInFlight = false;
    if (!m_cloudSavePending) return;
    m_cloudSavePending = false;
    if (!m_gameInterface) return;
    KyArray<uint8_t> userBlob;
    if (writeBlob(m_userData, userBlob)) sendToCloud(userBlob);
}
