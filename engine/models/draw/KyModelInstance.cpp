#include "KyModelInstance.h"

#include "KyMaterialAsset.h"
#include "KyMaterialOverrideIF.h"

KyGfxSortMaterial* KyModelInstance::sortMaterialFor(const KyMaterialAsset* material, int variant,
                                                    uint32_t materialIndex) const {
    if (materialOverride) return materialOverride->getSortMaterial(variant, materialIndex);
    return material ? material->getClassSortMaterial(variant) : nullptr;
}
