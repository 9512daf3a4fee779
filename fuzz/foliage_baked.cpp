// libs: ky_render
// Arbitrary bytes read as a foliage quad's or a tree's baked light (the first
// byte picks which, and for a tree how many leaves it has): every light that
// results lies in 0..1, leaves beyond the blob's array stay unbaked, and
// clearing leaves every light unbaked.
#include "KyBinaryDataReader.h"
#include "KyFoliageEntity.h"
#include "KyLeafEntity.h"
#include "KyTreeEntity.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void checkFoliageLight(const KyFoliageShading::Light& l) {
    for (float v : {l.r, l.g, l.b, l.visibility})
        if (!(v >= 0.0f && v <= 1.0f)) std::abort();
}

void checkUnbaked(const KyFoliageShading::Light& l) {
    if (l.r != 0.0f || l.g != 0.0f || l.b != 0.0f || l.visibility != 1.0f) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20)) return 0;
    KyBinaryDataReader reader(data + 1, int32_t(size - 1));
    if ((data[0] & 1) == 0) {
        auto* quad = new KyFoliageEntity();
        quad->onLoadBaked(reader);
        checkFoliageLight(quad->getBakedLight());
        quad->onClearBaked();
        checkUnbaked(quad->getBakedLight());
        quad->removeRef();
        return 0;
    }
    const int leafCount = (data[0] >> 1) & 31;  // 0..31
    auto* tree = new KyTreeEntity();
    for (int i = 0; i < leafCount; ++i) {
        auto* leaf = new KyLeafEntity();
        leaf->setName("Leaf" + std::to_string(1000 + i));
        tree->addChild(leaf);
    }
    tree->onLoadBaked(reader);
    tree->onLoadFinished();
    // The average comes back as the four floats stored; the per-leaf lights
    // are bytes.
    for (KyEntity* child : tree->getChildren()) checkFoliageLight(static_cast<KyLeafEntity*>(child)->baked);
    tree->onClearBaked();
    checkUnbaked(tree->getAverageLight());
    for (KyEntity* child : tree->getChildren()) checkUnbaked(static_cast<KyLeafEntity*>(child)->baked);
    tree->removeRef();
    return 0;
}
