/*
 * Registers the seven graphics asset types with the registry passed in, pairing each type with its
 * own bake function and version constant. The calls run in a fixed sequence, which is the
 * registration order the header speaks of, so inserting or moving a line here changes that order.
 */
#include "KyGfxRegistration.h"

#include "KyCubeTextureAsset.h"
#include "KyLightMapAsset.h"
#include "KyMaterialAsset.h"
#include "KyShaderAsset.h"
#include "KyTextureAsset.h"
#include "KyTextureDataAsset.h"
#include "KyTypeRegistry.h"
#include "KyWaterMapAsset.h"

void registerGfxTypes(KyTypeRegistry& registry) {
    registry.addAssetType<KyTextureAsset>(&KyTextureAsset::bake, KyTextureAsset::kVersion, true);
    registry.addAssetType<KyCubeTextureAsset>(&KyCubeTextureAsset::bake, KyCubeTextureAsset::kVersion, true);
    registry.addAssetType<KyShaderAsset>(&KyShaderAsset::bake, KyShaderAsset::kVersion, true);
    registry.addAssetType<KyMaterialAsset>(&KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
    registry.addAssetType<KyLightMapAsset>(&KyLightMapAsset::bake, KyLightMapAsset::kVersion, true);
    registry.addAssetType<KyWaterMapAsset>(&KyWaterMapAsset::bake, KyWaterMapAsset::kVersion, true);
    registry.addAssetType<KyTextureDataAsset>(&KyTextureDataAsset::bake, KyTextureDataAsset::kVersion, true);
}
