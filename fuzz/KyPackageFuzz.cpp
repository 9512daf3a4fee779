// libs: ky_assets
// Opens arbitrary bytes as an asset package, reads every entry with its own
// codec and as zlib, and parses the asset list when there is one. Each input
// runs twice: as given, and with its header and directory hashes repaired so
// that mutations reach the directory and entry readers.
#include "KyAssetDB.h"
#include "KyHash.h"
#include "KyMemoryReadStream.h"
#include "KyPackage.h"

#include <cstddef>
#include <cstdint>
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
    db.readPackageMetaData(bytes);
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
    if (dirOffset <= size && dirSize <= size - dirOffset)
        kyWriteLe32(h + KyPackageHeaderLayout::directoryHash, hashFnv32(h + dirOffset, int32_t(dirSize), kFnv32Basis));
    kyWriteLe32(h + KyPackageHeaderLayout::headerHash, hashFnv32(h, int32_t(kPackageHeaderHashedBytes), kFnv32Basis));
    readPackage(fixed.data(), uint32_t(size));
    return 0;
}
