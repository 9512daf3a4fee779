#pragma once
// What every drawable model copy carries besides its geometry: the colour its
// parts are tinted with (an alpha below 255 takes the faded path), whether a
// faded opaque part first fills depth, the water level under or over it
// (-1e9: none), an optional replacement of the parts' sort materials, and
// an optional shader patch. None of the pointers is owned. Main thread.
#include "KyColor.h"
#include "KyGfxSortKey.h"

#include <cstdint>

class KyGfxSortMaterial;
class KyGfxSortMesh;
class KyMaterialAsset;
class KyMaterialOverrideIF;
class KyShaderPatchIF;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class KyModelInstance {
public:
    static constexpr float kNoWaterZ = -1e9f;

    virtual ~KyModelInstance() = default;

    // The override's choice when one is set, else the material's own sort
    // material of that blend variant.
    KyGfxSortMaterial* sortMaterialFor(const KyMaterialAsset* material, int variant, uint32_t materialIndex) const;
    bool isFaded() const { return color.a != 255; }

    // Whether a part drawn with blend variant `variant` also queues the depth
    // pass of ambient occlusion: the pass asks for it, the material takes
    // part ("HBAO", with its variant-6 material) and the variant is 0.
    static bool wantsDepthPass(const KyGfxDrawParams& params, const KyMaterialAsset& material, int variant);
    // Queues the command whose data was just allocated as a depth draw at
    // viewport layer HBAO with the material's variant-6 material, then puts
    // the queue's viewport layer back.
    static void submitDepthCommand(const KyMaterialAsset& material, KyGfxSortMesh* mesh, void (*callback)(void*),
                                   float depth);
    // The viewport layer of cascade `c` of a shadow pass: the pass's first
    // cascade is the one its `flag` numbers (the shadow renderer draws one
    // cascade per pass).
    static KyGfxSortViewportLayer shadowLayer(const KyGfxDrawShadowParams& params, int c);

    KyColor color{255, 255, 255, 255};
    bool depthPrePassWhenFaded = false;
    float waterZ = kNoWaterZ;
    const KyMaterialOverrideIF* materialOverride = nullptr;
    const KyShaderPatchIF* shaderPatch = nullptr;
};
