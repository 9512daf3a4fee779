#pragma once
// Replaces the sort material a model instance draws a part with: asked per
// part with the blend variant (0 opaque, 1 modulate, 2 additive, 3 depth
// pass) and the part's material index in its scene. Main thread.
#include <cstdint>

class KyGfxSortMaterial;

class KyMaterialOverrideIF {
public:
    virtual KyGfxSortMaterial* getSortMaterial(int variant, uint32_t materialIndex) const = 0;

protected:
    ~KyMaterialOverrideIF() = default;
};
