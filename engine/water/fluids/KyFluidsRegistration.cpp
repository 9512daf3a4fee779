/*
 * Enters the hull mesh asset type, with its bake function and version, in the given registry.
 */
#include "KyFluidsRegistration.h"

#include "KyFluidsMeshAsset.h"
#include "KyTypeRegistry.h"

void registerFluidsTypes(KyTypeRegistry& registry) {
    registry.addAssetType<KyFluidsMeshAsset>(&KyFluidsMeshAsset::bake, KyFluidsMeshAsset::kVersion, true);
}
