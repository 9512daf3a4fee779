/*
 * Collects entries as ready-to-store bytes plus a directory record, then lays them out in one
 * buffer. The compressing add methods fill in sizes, code and raw-data hash but leave the offset
 * at 0 for build to work out. build appends the data after a blank header, then the directory, and
 * fills the header last, when the directory's place and hash are known. writeFile puts the same
 * bytes on disk.
 */
#include "KyPackageWriter.h"

#include "KyAssetCompression.h"
#include "KyHash.h"

#include <cstdio>

bool KyPackageWriter::setSku(const std::string& sku) {
    // The field is 32 bytes and build copies only the characters, so 31 at most leaves a zero
    // after them.
    if (sku.size() >= kPackageSkuSize) return false;
    m_sku = sku;
    return true;
}


bool KyPackageWriter::addEntry(const std::string& key, const void* raw, uint32_t rawSize, uint16_t version,
                               uint16_t compression) {
    Pending p;
    p.key = key;
    if (!KyAssetCompression::compress(compression, raw, rawSize, p.stored)) return false;
    bool known = compression >= 1 && compression <= 3;
    p.record.rawSize = rawSize;
    p.record.storedSize = uint32_t(p.stored.size());
    // Taken over the raw bytes, not the compressed ones, because KyPackage::readEntry compares it
    // after decoding.
    p.record.hash = hashFnv32(raw, int32_t(rawSize), kFnv32Basis);
    p.record.version = version;
    // Codes the reader has no decoder for are recorded as stored: code 7 becomes 0.
    p.record.compression = known ? compression : 0;
    m_entries.push_back(std::move(p));
    return true;
}

bool KyPackageWriter::addEntryBest(const std::string& key, const void* raw, uint32_t rawSize, uint16_t version,
                                   bool allowZlib, bool allowLzma, bool allowSnappy) {
    KyAssetCompression::Allowed allowed;
    allowed.code[KyAssetCompression::kZlib] = allowZlib;
    allowed.code[KyAssetCompression::kLzma] = allowLzma;
    allowed.code[KyAssetCompression::kSnappy] = allowSnappy;
    std::vector<uint8_t> bestData;
    const uint16_t best = KyAssetCompression::compressBest(raw, rawSize, allowed, bestData);
    KyPackageEntry record;
    record.rawSize = rawSize;
    record.storedSize = uint32_t(bestData.size());
    record.hash = hashFnv32(raw, int32_t(rawSize), kFnv32Basis);
    record.version = version;
    record.compression = best;
    addRawEntry(key, bestData.data(), record.storedSize, record);
    return true;
}

void KyPackageWriter::addRawEntry(const std::string& key, const void* stored, uint32_t storedSize,
                                  const KyPackageEntry& record) {
    Pending p;
    p.key = key;
    // The storedSize argument sets how many bytes are copied; record.storedSize goes into the
    // directory independently of it.
    p.stored.assign(static_cast<const uint8_t*>(stored), static_cast<const uint8_t*>(stored) + storedSize);
    p.record = record;
    m_entries.push_back(std::move(p));
}

void KyPackageWriter::build(KyArray<uint8_t>& file) const {
    std::vector<uint8_t> out(kPackageHeaderSize, 0);
    std::vector<uint32_t> offsets;
    for (const Pending& p : m_entries) {
        // With a 60-byte header, a first entry of 100 stored bytes starts at 60 and the next at
        // 160.
        offsets.push_back(uint32_t(out.size()));
        out.insert(out.end(), p.stored.begin(), p.stored.end());
    }
    uint32_t dirOffset = uint32_t(out.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Pending& p = m_entries[i];
        out.insert(out.end(), p.key.begin(), p.key.end());
        out.push_back(0);
        uint8_t f[kPackageEntryFixedSize];
        // A hand-made record with a non-zero offset keeps it; otherwise the data's position.
        kyWriteLe32(f, p.record.offset ? p.record.offset : offsets[i]);
        kyWriteLe32(f + 4, p.record.rawSize);
        kyWriteLe32(f + 8, p.record.storedSize);
        kyWriteLe32(f + 12, p.record.hash);
        kyWriteLe16(f + 16, p.record.version);
        kyWriteLe16(f + 18, p.record.compression);
        out.insert(out.end(), f, f + kPackageEntryFixedSize);
    }
    uint32_t dirSize = uint32_t(out.size()) - dirOffset;

    using H = KyPackageHeaderLayout;
    // Taken after the last insert, since growing the vector can move its bytes.
    uint8_t* h = out.data();
    kyWriteLe32(h + H::magic, kPackageMagic);
    kyWriteLe32(h + H::version, kPackageVersion);
    kyWriteLe32(h + H::directoryOffset, dirOffset);
    kyWriteLe32(h + H::entryCount, uint32_t(m_entries.size()));
    kyWriteLe32(h + H::directorySize, dirSize);
    kyWriteLe32(h + H::directoryHash, hashFnv32(out.data() + dirOffset, int32_t(dirSize), kFnv32Basis));
    std::memcpy(h + H::sku, m_sku.data(), m_sku.size());
    // Covers the 56 bytes before it, directory hash included, so the other fields have to be in
    // place first.
    kyWriteLe32(h + H::headerHash, hashFnv32(h, int32_t(kPackageHeaderHashedBytes), kFnv32Basis));

    file.resize(int32_t(out.size()));
    std::memcpy(file.data(), out.data(), out.size());
}

bool KyPackageWriter::writeFile(const char* path) const {
    KyArray<uint8_t> bytes;
    build(bytes);
    // Written beside the target and renamed, so a failed write never leaves a half package.
    std::string tmp = std::string(path) + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    // Buffered bytes may be written only at fclose, so its result counts too; it stands first in
    // the expression so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}
