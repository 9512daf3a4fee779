// libs: ky_water
// Water surface entity data from projects and the depth fog's baked float:
// any JSON text loads into sizes whose exponents stay in 0..13 and bounds
// that hold the surface, and any baked bytes leave the fog's water height
// either untouched or the float they hold.
#include "Ky3dDrawComponent.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "KyBinaryDataReader.h"
#include "KyDepthFogComponent.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyWaterSurfaceEntity.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
class FuzzFogProp : public KyEntity {
public:
    FuzzFogProp() : KyEntity(0) {
        model = addComponent(new Ky3dDrawStaticModelComponent(this));
        fog = addComponent(new KyDepthFogComponent(this));
    }
    Ky3dDrawStaticModelComponent* model;
    KyDepthFogComponent* fog;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* prop = new FuzzFogProp();
    KyBinaryDataReader reader(data, int32_t(size > 1u << 20 ? 1u << 20 : size));
    prop->fog->onLoadBaked(reader);
    float first = KyDepthFogComponent::kNoWater;
    if (size >= 4) std::memcpy(&first, data, 4);
    const float z = prop->model->waterZ;
    if (!(z == KyDepthFogComponent::kNoWater || std::memcmp(&z, &first, 4) == 0)) std::abort();
    prop->removeRef();

    KyJsonContainer json;
    KyJsonReader json_reader;
    if (!json_reader.loadFromString(json, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    const KyFastContainerData fast(json);
    auto* entity = new KyWaterSurfaceEntity();
    entity->load(fast.getRoot());
    entity->finishLoad(nullptr, 0x811c9dc5u);
    const KyWaterSurfaceDesc desc = entity->buildSurfaceDesc();
    if (desc.sizeXLog2 < 0 || desc.sizeXLog2 > 13 || desc.sizeYLog2 < 0 || desc.sizeYLog2 > 13) std::abort();
    const KyAabb& bounds = entity->getDrawComponent()->getBounds();
    if (bounds.max.x - bounds.min.x < 0.999f && std::isfinite(bounds.max.x)) std::abort();
    entity->removeRef();
    return 0;
}
