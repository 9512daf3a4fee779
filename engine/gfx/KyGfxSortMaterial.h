#pragma once
// A shared sort material: a pipeline state with the constant values and
// texture bindings of a description, and the handles of the global constants
// the queue sets when the material is bound. Made, shared and freed only by
// KyGfxSort (createMaterial / releaseMaterial), which keeps the materials in
// sort order and numbers them; every draw command names one.
//
// Threads: built and destroyed on the main thread; the bind operations run on
// the drawing thread and only read the material.
#include "KyGfxSortMaterialDesc.h"
#include "KyShareCount.h"

#include <cstdint>

class KyAsset;
class KyBaseTexture;
class KyPipelineState;
class KyShaderProgram;
struct KyShaderConstant;

class KyGfxSortMaterial {
public:
    // The global constants, in this order.
    enum GlobalConstant {
        ViewMatrix, ViewProjMatrix, EyeWorld, NearFarPlanes, AmbLightColor, DirLightWorld,
        DirLightFrontColor, DirLightBackColor, DirLightSpecularColor, FogStart, FogInvRange, FogColor,
        DepthFogStart, DepthFogInvRange, DepthFogColor, Time, ClipPlane, GlobalConstantCount,
    };
    static const char* const kGlobalConstantNames[GlobalConstantCount];

    // Takes a reference to `pipeline` (which may be null: nothing resolves).
    // Constants the program lacks are dropped; each texture binding keeps the
    // sampler slot the program gives its name (-1 when it has none). A binding
    // with a slot creates its texture asset by name through the asset factory
    // (a 2D or cube texture by the entry's type) and holds it until the
    // material is destroyed.
    KyGfxSortMaterial(KyPipelineState* pipeline, const KyGfxSortMaterialDesc& desc);
    ~KyGfxSortMaterial();
    KyGfxSortMaterial(const KyGfxSortMaterial&) = delete;
    KyGfxSortMaterial& operator=(const KyGfxSortMaterial&) = delete;

    KyPipelineState* getPipelineState() const { return m_pipeline; }
    KyShaderProgram* getProgram() const { return m_program; }
    uint32_t getConstantsHash() const { return m_constantsHash; }
    uint32_t getTexturesHash() const { return m_texturesHash; }
    int getSortIndex() const { return m_sortIndex; }
    int getRefCount() const { return m_refCount.get(); }
    // Null where the program has no such constant.
    const KyShaderConstant* getGlobalConstant(GlobalConstant which) const { return m_globals[which]; }
    int getResolvedConstantCount() const { return m_constantCount; }
    int getTextureCount() const { return m_textureCount; }
    int getTextureSlot(int index) const { return m_textures[index].slot; }
    // The game composer's record for this material; null until one is set.
    void* getExtension() const { return m_extension; }
    void setExtension(void* extension) { m_extension = extension; }

    // Drawing thread: every resolved constant by its type on the program.
    void setMaterialConstants() const;
    // Drawing thread: each binding with a sampler slot to the device: the
    // texture attached by setTexture, else its texture asset's texture, else
    // nothing (the slot is emptied).
    void setTextures() const;
    // Main thread, while no frame is drawn: the texture of binding `index`
    // (not owned; it must outlive the material's use).
    void setTexture(int index, KyBaseTexture* texture);

private:
    friend class KyGfxSort;

    struct Constant {
        const KyShaderConstant* handle;
        KyGfxSortConstantType type;
        float value[4];
    };
    struct Binding {
        int slot;
        KyBaseTexture* texture;
        KyAsset* asset;  // one factory reference, or null
    };

    KyPipelineState* m_pipeline;  // one reference
    KyShaderProgram* m_program;   // the pipeline's, not referenced separately
    uint32_t m_constantsHash;
    uint32_t m_texturesHash;
    int m_sortIndex = 0;
    KyShareCount m_refCount;  // changed by KyGfxSort only
    const KyShaderConstant* m_globals[GlobalConstantCount] = {};
    Constant m_constants[KyGfxSortMaterialDesc::kMaxConstants] = {};
    int m_constantCount = 0;
    Binding m_textures[KyGfxSortMaterialDesc::kMaxTextures] = {};
    int m_textureCount = 0;
    void* m_extension = nullptr;
};
