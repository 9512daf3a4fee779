/*
 * Opens a package stream, checks it from the outside in, and later decodes entries on request. The
 * header is verified first, then the directory's place, then its hash, and only then are its
 * records parsed into m_directory; a failed step closes the package, so a set m_file marks it
 * open. findEntry copies a record out of the map, and the read methods take such a record and pick
 * a decoder. They share one file position, so beginRead seeks again instead of relying on an
 * earlier findEntry.
 */
#include "KyPackage.h"

#include "KyLog.h"

#include "KyFileReadStream.h"
#include "KyHash.h"
#include "KyLzma.h"
#include "KySnappy.h"
#include "KySys.h"
#include "KyZlib.h"

#include <cstdio>
#include <new>
#include <vector>

bool KyPackage::fail(const char* name, const char* reason) {
    kyLog("Package %s refused: %s\n", name, reason);
    close();
    return false;
}

bool KyPackage::open(const char* path) {
    if (m_file) return false;
    auto file = std::make_unique<KyFileReadStream>();
    if (!file->open(path)) return false;
    return open(std::move(file), path);
}

bool KyPackage::open(std::unique_ptr<KyReadStream> stream, const char* name) {
    if (m_file || !stream) return false;
    m_file = std::move(stream);
    m_name = name ? name : "package";
    uint8_t header[kPackageHeaderSize];
    if (m_file->read(header, kPackageHeaderSize) != kPackageHeaderSize) {
        close();
        return false;
    }
    // The text may fill its field without a zero, so the search stops after 31 bytes; the last of
    // the 32 is never taken.
    const char* sku = reinterpret_cast<const char*>(header + KyPackageHeaderLayout::sku);
    m_sku.assign(sku, strnlen(sku, kPackageSkuSize - 1));

    using H = KyPackageHeaderLayout;
    if (kyReadLe32(header + H::magic) != kPackageMagic || kyReadLe32(header + H::version) != kPackageVersion ||
        hashFnv32(header, int32_t(kPackageHeaderHashedBytes), kFnv32Basis) != kyReadLe32(header + H::headerHash)) {
        close();
        return false;
    }
    uint32_t dirOffset = kyReadLe32(header + H::directoryOffset);
    uint32_t entryCount = kyReadLe32(header + H::entryCount);
    uint32_t dirSize = kyReadLe32(header + H::directorySize);
    // The size is compared with the room left after the offset, since adding the two could wrap in
    // 32 bits. In a 100-byte file, offset 90 leaves 10, so a 20-byte directory is refused.
    uint32_t fileSize = m_file->size();
    // Checked before anything is allocated or read: the directory must lie in the file.
    if (dirOffset > fileSize || dirSize > fileSize - dirOffset)
        return fail(name, "directory lies outside the file");
    if (!m_file->seek(dirOffset)) {
        close();
        return false;
    }
    std::vector<uint8_t> dir(dirSize);
    if (m_file->read(dir.data(), dirSize) != dirSize) {
        close();
        return false;
    }
    if (hashFnv32(dir.data(), int32_t(dirSize), kFnv32Basis) != kyReadLe32(header + H::directoryHash)) {
        close();
        return false;
    }
    return parseDirectory(dir.data(), dirSize, entryCount, fileSize, name);
}

bool KyPackage::parseDirectory(const uint8_t* dir, uint32_t dirSize, uint32_t entryCount, uint32_t fileSize,
                               const char* name) {
    // Stays at or below dirSize, because an entry is accepted only when its key, zero and 20 fixed
    // bytes fit; the subtractions below therefore cannot wrap. A 7-character key in 28 bytes
    // leaves 28 - 7 - 1 = 20, which just passes and moves this to 28.
    uint32_t at = 0;
    for (uint32_t i = 0; i < entryCount; ++i) {
        if (dirSize - at < kPackageMinEntrySize) {
            close();
            return false;
        }
        const uint8_t* keyStart = dir + at;
        const void* zero = std::memchr(keyStart, 0, dirSize - at);
        uint32_t keyLen = zero ? uint32_t(static_cast<const uint8_t*>(zero) - keyStart) : dirSize - at;
        if (!zero || dirSize - at - keyLen - 1 < kPackageEntryFixedSize)
            return fail(name, "directory entry runs past the directory");
        const uint8_t* p = keyStart + keyLen + 1;
        KyPackageEntry e;
        e.offset = kyReadLe32(p);
        e.rawSize = kyReadLe32(p + 4);
        e.storedSize = kyReadLe32(p + 8);
        e.hash = kyReadLe32(p + 12);
        e.version = kyReadLe16(p + 16);
        e.compression = kyReadLe16(p + 18);
        if (e.offset > fileSize || e.storedSize > fileSize - e.offset)
            return fail(name, "entry data lies outside the file");
        m_directory[std::string(reinterpret_cast<const char*>(keyStart), keyLen)] = e;
        at += keyLen + 1 + kPackageEntryFixedSize;
    }
    return true;
}

void KyPackage::close() {
    m_directory.clear();
    m_file.reset();
    m_name.clear();
}

KyPackage::FindResult KyPackage::findEntry(const char* type, const char* name, const char* suffix,
                                           KyPackageEntry& entry) {
    if (!m_file) return kNotFound;
    std::string key;
    key.reserve(64);
    key.append(type).append("/").append(name).append(suffix ? suffix : "");
    auto it = m_directory.find(key);
    if (it == m_directory.end()) return kNotFound;
    entry = it->second;
    // The record is already copied when the seek fails, so kSeekFailed still fills entry, while
    // kNotFound leaves it untouched.
    return m_file->seek(entry.offset) ? kFound : kSeekFailed;
}

bool KyPackage::beginRead(const KyPackageEntry& entry, KyArray<uint8_t>& data, uint8_t*& out) {
    if (!m_file || entry.rawSize > kPackageMaxEntrySize || !m_file->seek(entry.offset)) return false;
    try {
        // The raw-size limit, 256 << 20 = 268435456, fits in int32_t, so this cast cannot turn
        // negative.
        data.resize(int32_t(entry.rawSize));
        if (entry.rawSize > 0) out = data.data();
    } catch (const std::bad_alloc&) {
        data.clear();
        return false;
    }
    return true;
}

bool KyPackage::readEntry(const KyPackageEntry& entry, KyArray<uint8_t>& data) {
    uint8_t empty = 0;  // zlib refuses a null destination, even for no bytes
    uint8_t* out = &empty;
    if (!beginRead(entry, data, out)) return false;
    bool ok = false;
    // Goes in as the size of the output buffer and is compared with rawSize afterwards, so a
    // stream that yields fewer bytes fails.
    uint32_t produced = entry.rawSize;
    // The streaming codecs hash each block of output as they write it;
    // the others are hashed after.
    uint32_t hash = kFnv32Basis;
    bool hashed = false;
    switch (KyPackageCompression(entry.compression)) {
    case KyPackageCompression::Zlib:
        ok = KyZlib::uncompressFromFile(*m_file, entry.storedSize, out, produced, &hash) && produced == entry.rawSize;
        hashed = true;
        break;
    case KyPackageCompression::Lzma:
        ok = KyLzma::uncompressFromFile(*m_file, entry.storedSize, out, produced, &hash) && produced == entry.rawSize;
        hashed = true;
        break;
    case KyPackageCompression::Snappy:
        ok = KySnappy::uncompressFromFile(*m_file, entry.storedSize, out, entry.rawSize);
        break;
    default:
        // Codes outside 1 to 3 land here. Nothing is expanded, so the two sizes have to agree: 100
        // stored bytes cannot fill a raw size of 120.
        ok = entry.storedSize == entry.rawSize && m_file->read(out, entry.rawSize) == entry.rawSize;
        break;
    }
    if (ok && !hashed) hash = hashFnv32(out, int32_t(entry.rawSize), kFnv32Basis);
    // Decoding without an error does not prove the bytes right, so the hash of the raw data
    // decides; on a mismatch the caller gets an empty array.
    ok = ok && hash == entry.hash;
    if (!ok) data.clear();
    return ok;
}

bool KyPackage::readZlibEntry(const KyPackageEntry& entry, KyArray<uint8_t>& data) {
    uint8_t empty = 0;
    uint8_t* out = &empty;
    if (!beginRead(entry, data, out)) return false;
    uint32_t produced = entry.rawSize;
    bool ok = KyZlib::uncompressFromFile(*m_file, entry.storedSize, out, produced) && produced == entry.rawSize;
    if (!ok) data.clear();
    return ok;
}
