// libs: ky_water
// Water-map blobs from packages: any bytes are refused or read into a map
// whose every sample, inside and outside the surface, stays in [0, 1].
#include "KyWaterMap.h"
#include "KyWaterSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyWaterMap map;
    if (!KyWaterMap::readBlob(data, size, map)) return 0;
    if (map.getWidth() <= 0 || map.getHeight() <= 0) std::abort();
    KyWaterSurfaceDesc desc;
    desc.sizeXLog2 = 3;
    desc.sizeYLog2 = 2;
    desc.waterMap = &map;
    KyWaterSurface surface(desc, nullptr);
    const float points[][2] = {{0, 0}, {4, 2}, {-4, -2}, {3.99f, 1.99f}, {100, -100}, {-7, 9}};
    for (const auto& p : points) {
        const float v = surface.sampleWaterMap({p[0], p[1], 0});
        if (!(v >= 0.0f && v <= 1.0f)) std::abort();
    }
    return 0;
}
