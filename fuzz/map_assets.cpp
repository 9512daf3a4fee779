// libs: ky_gfx
// Baked water-map, light-map and collision-material data as the assets load
// it on the recording device; the first byte picks the asset type. A loaded
// water map must answer isWater anywhere without reading outside its levels.
#include "KyBinaryDataReader.h"
#include "KyCollisionMaterialAsset.h"
#include "KyLightMapAsset.h"
#include "KyNullGfx.h"
#include "KyWaterMapAsset.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KyNullGfx* gfx = [] {
        KyNullGfx* g = KyNullGfx::create();
        g->init(nullptr);
        return g;
    }();
    (void)gfx;
    if (size < 1 || size > (1u << 24)) return 0;
    KyBinaryDataReader reader(data + 1, int32_t(size - 1));
    switch (data[0] % 3) {
        case 0: {
            KyWaterMapAsset asset;
            asset.load(reader);
            for (int level = -1; level <= asset.getLevelCount(); ++level)
                for (int v : {-1, 0, 1, 7, 1 << 20})
                    asset.isWater(level, v, v), asset.isWater(level, v, 0), asset.isWater(level, 0, v);
            break;
        }
        case 1: {
            KyLightMapAsset asset;
            asset.load(reader);
            break;
        }
        default: {
            KyCollisionMaterialAsset asset;
            asset.load(reader);
            break;
        }
    }
    return 0;
}
