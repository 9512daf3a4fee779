// libs: ky_assets
// The packaged asset list (Assets/AssetData once inflated): any bytes must
// fill the catalogue or empty it, and a list that reads must write a list
// that reads back to the same bytes.
#include "KyAssetDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KyAssetDB db;
    if (!db.readAssetList(data, uint32_t(size))) return 0;
    KyArray<uint8_t> first;
    db.writeAssetList(first);
    KyAssetDB again;
    if (!again.readAssetList(first.data(), uint32_t(first.size()))) std::abort();
    KyArray<uint8_t> second;
    again.writeAssetList(second);
    if (first.size() != second.size() || (first.size() && std::memcmp(first.data(), second.data(), first.size())))
        std::abort();
    return 0;
}
