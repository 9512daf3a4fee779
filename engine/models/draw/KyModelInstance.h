#pragma once
// What every drawable model copy carries besides its geometry: the colour its
// parts are tinted with (an alpha below 255 takes the faded path), whether a
// faded opaque part first fills depth, the water level under or over it
// (-1e9: none), an optional replacement of the parts' sort materials, and
// an optional shader patch. None of the pointers is owned. Main thread.
#include "KyColor.h"

#include <cstdint>

class KyGfxSortMaterial;
class KyMaterialAsset;
class KyMaterialOverrideIF;
class KyShaderPatchIF;

class KyModelInstance {
public:
    static constexpr float kNoWaterZ = -1e9f;

    virtual ~KyModelInstance() = default;

    // The override's choice when one is set, else the material's own sort
    // material of that blend variant.
    KyGfxSortMaterial* sortMaterialFor(const KyMaterialAsset* material, int variant, uint32_t materialIndex) const;
    bool isFaded() const { return color.a != 255; }

    KyColor color{255, 255, 255, 255};
    bool depthPrePassWhenFaded = false;
    float waterZ = kNoWaterZ;
    const KyMaterialOverrideIF* materialOverride = nullptr;
    const KyShaderPatchIF* shaderPatch = nullptr;
};
