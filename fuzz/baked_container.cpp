// libs: ky_core
// Baked fast-container blocks from asset data: a block that passes the check
// must be walkable in full without reading outside it.
#include "KyColor.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"
#include "KyRect.h"
#include "KyVector3.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

size_t walk(const KyFastContainer& v, int depth) {
    size_t sum = std::strlen(v.asCString());
    int i = 0;
    float f = 0;
    bool b = false;
    KyArray<uint8_t> bytes;
    KyColor color;
    KyRect rect;
    KyVector3 vec;
    v.getValue(i);
    v.getValue(f);
    v.getValue(b);
    v.getValue(bytes);
    v.getValue(color);
    v.getValue(rect);
    v.getValue(vec);
    sum += size_t(bytes.size());
    if (depth > 300) return sum;
    for (int k = 0; k < v.size(); ++k) sum += walk(v[k], depth + 1);
    for (int k = 0; k < v.memberCount(); ++k) {
        const char* key = v.getMemberKey(k);
        sum += std::strlen(key) + walk(v[key], depth + 1);
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    KyFastContainerData block;
    if (!block.load(data, int32_t(size))) return 0;
    volatile size_t sink = walk(block.getRoot(), 0);
    (void)sink;
    return 0;
}
