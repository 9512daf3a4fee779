#include "KyDrawShaders.h"

#include "KyGfxSort.h"
#include "KyGfxUtil.h"

KyGfxSortMaterial* KyDrawShaders::material(Shader shader, int variant) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return nullptr;
    switch (shader) {
    case Shader::Xyz2d: return util->get2dXyzMaterial(variant);
    default: return nullptr;
    }
}

int KyDrawShaders::variantFor(uint32_t type) {
    using T = KyGfxSortTranslucencyType;
    switch (T(type)) {
    case T::TireTrack:
    case T::BlobShadow:
    case T::ModulateBelowWater:
    case T::WaterColor:
    case T::HeatHazeGeo:
    case T::HeatHazeEffect:
    case T::ColorPass:
    case T::ModulateAboveWater:
    case T::ModulateClipWater:
    case T::UiModulate: return 1;
    case T::AdditiveBelowWater:
    case T::AdditiveAboveWater:
    case T::AdditiveClipWater:
    case T::UiAdditive: return 2;
    default: return 0;
    }
}

void KyDrawShaders::set2dConstants(Shader shader, const KyMatrix& transform, const KyColor& color) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (util && shader == Shader::Xyz2d) util->set2dXyzConstants(transform, color);
}

void KyDrawShaders::set2dTextures(Shader, KyBaseTexture*, KyBaseTexture*) {}
void KyDrawShaders::set3dXyzConstants(const KyMatrix&, const KyColor&) {}
void KyDrawShaders::set3dXyzColConstants(const KyMatrix&) {}
void KyDrawShaders::set3dXyzNorConstants(const KyMatrix&, const KyMatrix&, const KyVector3&, const KyColor&) {}
