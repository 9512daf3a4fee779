#pragma once
// The one place where immediate drawing reaches the basic shaders: the sort
// material of a shader and blend variant (queue time, main thread) and the
// constant and texture setters (draw callbacks). A shader not loaded gives a
// null material, and its setters do nothing.
#include "KyColor.h"
#include "KyMatrix.h"
#include "KyVector3.h"

class KyBaseTexture;
class KyGfxSortMaterial;

class KyDrawShaders {
public:
    enum class Shader { Xyz2d, XyzUv2d, XyzUvMask2d, Xyz3d, XyzCol3d, XyzNor3d };

    static KyGfxSortMaterial* material(Shader shader, int variant);
    // Blend variant of a translucency type (opaque 0, modulate 1, additive 2).
    static int variantFor(uint32_t translucencyType);

    static void set2dConstants(Shader shader, const KyMatrix& transform, const KyColor& color);
    static void set2dTextures(Shader shader, KyBaseTexture* texture, KyBaseTexture* mask);
    static void set3dXyzConstants(const KyMatrix& mvp, const KyColor& color);
    static void set3dXyzColConstants(const KyMatrix& mvp);
    static void set3dXyzNorConstants(const KyMatrix& model, const KyMatrix& viewProj, const KyVector3& lightDir,
                                     const KyColor& color);
};
