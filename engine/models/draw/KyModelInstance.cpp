/*
 * Picks sort materials and viewport layers for model draws. A fresh command allocation must
 * precede submitDepthCommand, which reuses the queue's current state and changes just the layer
 * around its own submit.
 */
#include "KyModelInstance.h"

#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSort.h"
#include "KyMaterialAsset.h"
#include "KyMaterialOverrideIF.h"

KyGfxSortMaterial* KyModelInstance::sortMaterialFor(const KyMaterialAsset* material, int variant,
                                                    uint32_t materialIndex) const {
    if (materialOverride) return materialOverride->getSortMaterial(variant, materialIndex);
    return material ? material->getClassSortMaterial(variant) : nullptr;
}

bool KyModelInstance::wantsDepthPass(const KyGfxDrawParams& params, const KyMaterialAsset& material, int variant) {
    return params.depthPass && variant == 0 && material.hasHbao() && material.getDepthSortMaterial();
}

void KyModelInstance::submitDepthCommand(const KyMaterialAsset& material, KyGfxSortMesh* mesh,
                                         void (*callback)(void*), float depth) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // The layer is part of the queue's key state, not of the command, so it is saved here and
    // decoded from its bit field afterwards. Without that, later draws would land in the HBAO
    // layer.
    const uint64_t state = sort->getKeyState();
    sort->setViewportLayer(KyGfxSortViewportLayer::HBAO);
    sort->submitDrawCommand(KyGfxSortTranslucencyType::Opaque, material.getDepthSortMaterial(), mesh, callback, depth);
    sort->setViewportLayer(
        KyGfxSortViewportLayer((state & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift));
}

KyGfxSortViewportLayer KyModelInstance::shadowLayer(const KyGfxDrawShadowParams& params, int c) {
    // Flag and cascade add up: flag 1 with c 0 and flag 0 with c 1 give the same layer, Shadow1 +
    // 1. Sums beyond Shadow4 share Shadow4.
    const uint32_t layer = uint32_t(KyGfxSortViewportLayer::Shadow1) + uint32_t(params.flag) + uint32_t(c);
    return KyGfxSortViewportLayer(layer <= uint32_t(KyGfxSortViewportLayer::Shadow4)
                                      ? layer
                                      : uint32_t(KyGfxSortViewportLayer::Shadow4));
}
