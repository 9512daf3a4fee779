#include "KyGfxRegistration.h"

#include "KyShaderAsset.h"
#include "KyTypeRegistry.h"

void registerGfxTypes(KyTypeRegistry& registry) {
    registry.addAssetType<KyShaderAsset>(&KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}
