// libs: ky_models
// Arbitrary bytes read as a baked animated model asset (distances, skeleton,
// LOD 1, main and Ultra scenes) and as a lone skinned scene on the recording
// device; without an asset factory scenes naming materials stop at their
// names. Anything loaded is shown by an instance and posed in its bind pose.
#include "KyAnimatedModelAsset.h"
#include "KyAnimatedModelInstance.h"
#include "KyBinaryDataReader.h"
#include "KyGfxAnimatedScene.h"
#include "KyNullGfx.h"
#include "KySkeleton.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    static KyNullGfx* gfx = [] {
        KyNullGfx* g = KyNullGfx::create();
        g->init(nullptr);
        return g;
    }();
    (void)gfx;
    {
        KyAnimatedModelAsset asset;
        KyBinaryDataReader reader(data, int32_t(size));
        if (asset.load(reader)) {
            KyAnimatedModelInstance instance;
            instance.setModel(asset.getSkeleton(), asset.getMainScene(), asset.getLod1Scene(), asset.getUltraScene());
            instance.setPose(nullptr);
            instance.swapMatrixBuffers();
            volatile int32_t sink = instance.getBoneCount();
            (void)sink;
        }
    }
    KyGfxAnimatedScene* scene = new KyGfxAnimatedScene();
    KyBinaryDataReader reader(data, int32_t(size));
    if (scene->load(reader)) {
        volatile float sink = scene->getBounds().min.x;
        (void)sink;
    }
    scene->removeRef();
    return 0;
}
