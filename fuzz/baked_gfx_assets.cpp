// libs: ky_gfx
// Baked texture, cube texture, shader, material and texture-data data as the assets load
// it on the recording device; the first byte picks the asset type.
#include "KyBinaryDataReader.h"
#include "KyCubeTextureAsset.h"
#include "KyMaterialAsset.h"
#include "KyNullGfx.h"
#include "KyShaderAsset.h"
#include "KyTextureAsset.h"
#include "KyTextureDataAsset.h"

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
    std::unique_ptr<KyAsset> asset;
    switch (data[0] % 5) {
        case 0: asset.reset(KyTextureAsset::create()); break;
        case 1: asset.reset(KyCubeTextureAsset::create()); break;
        case 2: asset.reset(KyShaderAsset::create()); break;
        case 3: asset.reset(KyMaterialAsset::create()); break;
        default: asset.reset(KyTextureDataAsset::create()); break;
    }
    asset->load(reader);
    asset->unload();
    return 0;
}
