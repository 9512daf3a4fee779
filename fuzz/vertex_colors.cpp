// libs: ky_models
// Arbitrary bytes read as the vertex colour component's baked block on the
// recording device (the first byte picks the model complexity): every list
// holds only live buffers, their bytes never exceed the input, and handing
// them over and clearing them leaves nothing behind.
#include "KyBinaryDataReader.h"
#include "KyGfxUtil.h"
#include "KyNullGfx.h"
#include "KyStaticModelEntity.h"
#include "KyVertexBuffer.h"
#include "KyVertexColorComponent.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20)) return 0;
    static KyGfxUtil* util = [] {
        KyNullGfx* g = KyNullGfx::create();
        g->init(nullptr);
        KyGfxUtil* u = KyGfxUtil::create();
        u->init();
        return u;
    }();
    util->modelComplexity = data[0] % 3;
    auto* prop = new KyStaticModelEntity();
    KyVertexColorComponent* colors = prop->getComponent<KyVertexColorComponent>();
    KyBinaryDataReader reader(data + 1, int32_t(size - 1));
    colors->onLoadBaked(reader);
    colors->onLoadFinished();
    uint64_t bytes = 0;
    for (int list = 0; list < KyVertexColorComponent::kListCount; ++list) {
        if (list == KyVertexColorComponent::kListCount - 1 && util->modelComplexity != 2 &&
            colors->getBufferCount(list) != 0)
            std::abort();
        for (int i = 0; i < colors->getBufferCount(list); ++i) {
            const KyVertexBuffer* b = colors->getBuffer(list, i);
            if (!b) std::abort();
            if (b != util->getDefaultVertexColors()) bytes += b->getSize();
        }
    }
    if (bytes > size) std::abort();
    colors->onClearBaked();
    for (int list = 0; list < KyVertexColorComponent::kListCount; ++list)
        if (colors->getBufferCount(list) != 0) std::abort();
    prop->removeRef();
    return 0;
}
