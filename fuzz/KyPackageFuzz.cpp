// libs: ky_assets
// Opens arbitrary bytes as an asset package, reads every entry with its own
// codec and as zlib, and parses the asset list and the metadata container when
// there are some. Each input runs twice: as given, and with its entry,
// directory and header hashes repaired so that mutations reach the directory
// and entry readers, the asset-list reader and the metadata container.
#include "KyAssetDB.h"
#include "KyFastContainerData.h"
#include "KyHash.h"
#include "KyMemoryReadStream.h"
#include "KyPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void readPackage(const uint8_t* data, uint32_t size) {
    KyAssetDB db;
    KyPackage& package = db.getMainPackage();
    if (!package.open(std::make_unique<KyMemoryReadStream>(data, size))) return;
    KyArray<uint8_t> bytes;
    for (const auto& [key, entry] : package.getDirectory()) {
        package.readEntry(entry, bytes);
        package.readZlibEntry(entry, bytes);
    }
    KyPackageEntry entry;
    if (package.findEntry("Assets", "AssetData", "", entry) == KyPackage::kFound &&
        package.readZlibEntry(entry, bytes))
        db.readAssetList(bytes.data(), uint32_t(bytes.size()));
    if (db.readPackageMetaData(bytes) == KyAssetDB::kMetaDataRead) {
        KyFastContainerData block;
        block.load(bytes.data(), bytes.size());
    }
}

// Sets each directory entry's raw-data hash to that of its bytes as stored
// (stored entries) or as inflated (every other code is tried as zlib, the way
// the asset list and the metadata are read).
void repairEntryHashes(std::vector<uint8_t>& file, uint32_t dirOffset, uint32_t dirSize, uint32_t entryCount) {
    KyPackage package;
    if (!package.open(std::make_unique<KyMemoryReadStream>(file.data(), uint32_t(file.size())))) return;
    uint8_t* p = file.data() + dirOffset;
    uint8_t* end = p + dirSize;
    KyArray<uint8_t> bytes;
    for (uint32_t i = 0; i < entryCount; ++i) {
        while (p < end && *p) ++p;
        if (p == end || uint32_t(end - p) < 1 + kPackageEntryFixedSize) return;
        ++p;
        KyPackageEntry entry;
        entry.offset = kyReadLe32(p);
        entry.rawSize = kyReadLe32(p + 4);
        entry.storedSize = kyReadLe32(p + 8);
        entry.compression = kyReadLe16(p + 18);
        bool have = false;
        if (entry.compression == uint16_t(KyPackageCompression::Stored)) {
            if (entry.offset <= file.size() && entry.storedSize <= file.size() - entry.offset) {
                bytes.resize(int32_t(entry.storedSize));
                if (entry.storedSize) std::memcpy(bytes.data(), file.data() + entry.offset, entry.storedSize);
                have = true;
            }
        } else {
            have = package.readZlibEntry(entry, bytes);
        }
        if (have) kyWriteLe32(p + 12, hashFnv32(bytes.data(), bytes.size(), kFnv32Basis));
        p += kPackageEntryFixedSize;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7fffffffu) return 0;
    readPackage(data, uint32_t(size));
    if (size < kPackageHeaderSize) return 0;
    std::vector<uint8_t> fixed(data, data + size);
    uint8_t* h = fixed.data();
    uint32_t dirOffset = kyReadLe32(h + KyPackageHeaderLayout::directoryOffset);
    uint32_t dirSize = kyReadLe32(h + KyPackageHeaderLayout::directorySize);
    const uint32_t entryCount = kyReadLe32(h + KyPackageHeaderLayout::entryCount);
    const bool dirInside = dirOffset <= size && dirSize <= size - dirOffset;
    auto repairHeader = [&] {
        if (dirInside)
            kyWriteLe32(h + KyPackageHeaderLayout::directoryHash,
                        hashFnv32(h + dirOffset, int32_t(dirSize), kFnv32Basis));
        kyWriteLe32(h + KyPackageHeaderLayout::headerHash,
                    hashFnv32(h, int32_t(kPackageHeaderHashedBytes), kFnv32Basis));
    };
    repairHeader();
    if (dirInside) {
        repairEntryHashes(fixed, dirOffset, dirSize, entryCount);
        repairHeader();
    }
    readPackage(fixed.data(), uint32_t(size));
    return 0;
}
