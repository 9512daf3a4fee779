#pragma once
// What every drawable model copy carries besides its geometry: the colour its
// parts are tinted with (an alpha below 255 takes the faded path), whether a
// faded opaque part first fills depth, the water level under or over it
// (-1e9: none), a material that replaces every part's own, and an optional
// shader patch. None of the pointers is owned. Main thread.
#include "KyColor.h"

class KyMaterialAsset;
class KyShaderPatchIF;

class KyModelInstance {
public:
    static constexpr float kNoWaterZ = -1e9f;

    virtual ~KyModelInstance() = default;

    // The override when one is set, else the part's material.
    KyMaterialAsset* partMaterial(KyMaterialAsset* own) const { return materialOverride ? materialOverride : own; }
    bool isFaded() const { return color.a != 255; }

    KyColor color{255, 255, 255, 255};
    bool depthPrePassWhenFaded = false;
    float waterZ = kNoWaterZ;
    KyMaterialAsset* materialOverride = nullptr;
    const KyShaderPatchIF* shaderPatch = nullptr;
};
