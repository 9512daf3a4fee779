#include "KyGfxRegistration.h"

#include "KyCubeTextureAsset.h"
#include "KyMaterialAsset.h"
#include "KyShaderAsset.h"
#include "KyTextureAsset.h"
#include "KyTypeRegistry.h"

void registerGfxTypes(KyTypeRegistry& registry) {
    registry.addAssetType<KyTextureAsset>(&KyTextureAsset::bake, KyTextureAsset::kVersion, true);
    registry.addAssetType<KyCubeTextureAsset>(&KyCubeTextureAsset::bake, KyCubeTextureAsset::kVersion, true);
    registry.addAssetType<KyShaderAsset>(&KyShaderAsset::bake, KyShaderAsset::kVersion, true);
    registry.addAssetType<KyMaterialAsset>(&KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
}
