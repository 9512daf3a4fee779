// libs: ky_water
// Ocean wave and water ramp entity data from projects: any JSON text loads
// into an ocean whose grid size stays within the five choices and a ramp
// whose record takes the loaded sizes; every wave made at post-load ticks
// and answers a height query, and after release the water manager lists no
// wave and its pool is full.
#include "KyCircularOceanWaveEntity.h"
#include "KyFastContainerData.h"
#include "KyInfiniteOceanWaveEntity.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyRectangularOceanWaveEntity.h"
#include "KyWater.h"
#include "KyWaterSurface.h"
#include "KyWaterRampEntity.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void run(KyWater& water, KyEntity* e, const KyFastContainerData& fast) {
    e->load(fast.getRoot());
    e->finishLoad(nullptr, 0x811c9dc5u);
    if (auto* ocean = dynamic_cast<KyBaseOceanWaveEntity*>(e)) {
        if (ocean->getComplexity() < 4 || ocean->getComplexity() > 8) std::abort();
    }
    e->postLoad();
    water.tick(0.1f);
    KyWaterPhysicsVertex v;
    water.getSurfaceDataAtPoint(v, {1.0f, 2.0f, 0.0f});
    e->preRelease();
    e->removeRef();
    if (water.getWaveCount() != 0 || water.getNodePool().getUsedCount() != 0) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyJsonContainer json;
    KyJsonReader reader;
    if (!reader.loadFromString(json, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    const KyFastContainerData fast(json);
    KyWater* water = KyWater::create();
    water->init(false);
    KyWaterSurfaceDesc flat;
    flat.sizeXLog2 = 10;
    flat.sizeYLog2 = 10;
    flat.maxWaveDepth = 5.0f;
    flat.maxWaveHeight = 5.0f;
    KyWaterSurface* surface = water->createSurface(flat, nullptr);
    run(*water, new KyInfiniteOceanWaveEntity(), fast);
    run(*water, new KyCircularOceanWaveEntity(), fast);
    run(*water, new KyRectangularOceanWaveEntity(), fast);
    run(*water, new KyWaterRampEntity(), fast);
    surface->removeRef();
    water->release();
    water->resetInstance();
    delete water;
    return 0;
}
