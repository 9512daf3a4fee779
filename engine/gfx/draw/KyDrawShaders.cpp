/*
 * Hands immediate drawing its sort materials and passes constants and textures on to the
 * KyBasicShaders reached through KyGfxUtil. When a draw is queued, variantFor turns a translucency
 * type into a blend variant and material looks up the matching entry. When the draw's callback
 * runs, the setters forward their values to the same shaders. Nothing is cached here: the shaders
 * are fetched anew on every call, so a missing KyGfxUtil simply yields null or no effect.
 */
#include "KyDrawShaders.h"

#include "KyGfxSort.h"
#include "KyGfxUtil.h"

namespace {
KyBasicShaders* drawShadersBasic() {
    KyGfxUtil* util = KyGfxUtil::instance();
    return util ? &util->getBasicShaders() : nullptr;
}
}  // namespace

KyGfxSortMaterial* KyDrawShaders::material(Shader shader, int variant) {
    KyBasicShaders* b = drawShadersBasic();
    if (!b) return nullptr;
    switch (shader) {
    case Shader::Xyz2d: return b->get2dXyzMaterial(variant);
    case Shader::XyzUv2d: return b->get2dXyzUvMaterial(variant);
    case Shader::XyzUvMask2d: return b->get2dXyzUvMaskMaterial(variant);
    case Shader::Xyz3d: return b->get3dXyzMaterial(variant);
    case Shader::XyzCol3d: return b->get3dXyzColMaterial(variant);
    case Shader::XyzNor3d: return b->get3dXyzNorMaterial(variant);
    }
    return nullptr;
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
    // Unlisted values, opaque included, get variant 0, so a new blended type has to be added above
    // or it draws with the opaque material.
    default: return 0;
    }
}

// The setters need a loaded program: before the basic shaders load they do
// nothing, so the recording device still sees the draws.
void KyDrawShaders::set2dConstants(Shader shader, const KyMatrix& transform, const KyColor& color) {
    KyBasicShaders* b = drawShadersBasic();
    // Variant 0 stands in for the whole shader: if its material is null, the shader counts as not
    // loaded and no setter runs.
    if (!b || !material(shader, 0)) return;
    if (shader == Shader::Xyz2d) b->set2dXyzConstants(transform, color);
    if (shader == Shader::XyzUv2d) b->set2dXyzUvConstants(transform, color);
    if (shader == Shader::XyzUvMask2d) b->set2dXyzUvMaskConstants(transform, color);
}

void KyDrawShaders::set2dTextures(Shader shader, KyBaseTexture* texture, KyBaseTexture* mask) {
    KyBasicShaders* b = drawShadersBasic();
    if (!b || !material(shader, 0)) return;
    // Xyz2d matches neither test and sets nothing; mask matters to XyzUvMask2d alone.
    if (shader == Shader::XyzUv2d) b->set2dXyzUvTexture(texture);
    if (shader == Shader::XyzUvMask2d) b->set2dXyzUvMaskTextures(texture, mask);
}

void KyDrawShaders::set3dXyzConstants(const KyMatrix& mvp, const KyColor& color) {
    KyBasicShaders* b = drawShadersBasic();
    if (b && material(Shader::Xyz3d, 0)) b->set3dXyzConstants(mvp, color);
}

void KyDrawShaders::set3dXyzColConstants(const KyMatrix& mvp) {
    KyBasicShaders* b = drawShadersBasic();
    if (b && material(Shader::XyzCol3d, 0)) b->set3dXyzColConstants(mvp);
}

void KyDrawShaders::set3dXyzNorConstants(const KyMatrix& model, const KyMatrix& viewProj, const KyVector3& lightDir,
                                         const KyColor& color) {
    KyBasicShaders* b = drawShadersBasic();
    if (b && material(Shader::XyzNor3d, 0)) b->set3dXyzNorConstants(model, viewProj, lightDir, color);
}
