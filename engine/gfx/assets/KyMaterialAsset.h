#pragma once
// How a model looks: a shader description compiled with the material's
// switches, its parameter values and textures, a blend mode and a sort
// group. Baked data: main, LOD1 and LOD2 programs (u32-length byte arrays,
// LODs empty when absent), the vertex declaration, eight flag bytes (alpha
// tested, skinned, casts shadows, receives shadows, HBAO, scene lighting,
// dynamic lighting, modulate), the u32 translucency type, the bake messages
// (zero-terminated), the description and the pass description.
//
// Load picks the program by the shader detail level: 0 main, 1 LOD1 when
// present, 2 LOD2, else LOD1, else main; then one sort material per
// translucency class (0 opaque, 1 modulate, 2 additive, 3 depth only) and the
// pass materials, each with the pass description and a program of the
// graphics utilities' sets chosen by (skinned, alpha tested): the shadow
// material for a caster on a device with shadow maps (no colour writes), the
// drop-shadow material only while the utilities' drop-shadow switch is on,
// and the depth material of the ambient-occlusion pass for an "HBAO"
// material of translucency class 0 on a device with depth textures.
//
// The per-draw setters run in the model renderers' draw callbacks, after the
// queue bound the sort material; each writes one constant and does nothing
// where the program lacks it. The shadow and depth setters are only for a
// material that has that pass material.
#include "KyAsset.h"
#include "KyGfxSortKey.h"
#include "KyColor.h"
#include "KyGfxSortMaterialDesc.h"
#include "KyVertexDeclarationParams.h"

#include <string>

class KyGfxSortMaterial;
class KyJsonContainer;
class KyShaderProgram;
struct KyAssetBakeParams;
struct KyMatrix;
struct KyShaderConstant;
struct KyVector4;

class KyMaterialAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 32;
    static constexpr int kClassCount = 4;
    // Sort material variants: 0-3 the translucency classes, then the passes.
    enum Variant { kShadowVariant = 4, kDropShadowVariant = 5, kDepthVariant = 6, kVariantCount = 7 };

    ~KyMaterialAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    static KyAsset* create() { return new KyMaterialAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

    // The sort type a blend mode and sorting group give.
    static KyGfxSortTranslucencyType getTranslucencyType(const std::string& blendMode, const std::string& sorting,
                                                         bool alphaTested);
    static int translucencyClass(KyGfxSortTranslucencyType type);
    // The description of a shader's value parameters for the material's
    // values; missing textures append "Missing Texture: <name>\n".
    static void buildDescription(const KyJsonContainer& parameters, const KyJsonContainer& values,
                                 KyGfxSortMaterialDesc& desc, std::string& messages);

    // The "Gfx/ShaderLOD" setting as the graphics utilities apply it.
    static void setShaderDetail(int level) { s_shaderDetail = level; }

    bool hasLodPrograms() const { return m_hasLodPrograms; }
    bool isAlphaTested() const { return m_flags[0] != 0; }
    bool castsShadows() const { return m_flags[2] != 0; }
    bool receivesShadows() const { return m_flags[3] != 0; }
    bool isSkinned() const { return m_flags[1] != 0; }
    // Takes part in the depth pass of ambient occlusion.
    bool hasHbao() const { return m_flags[4] != 0; }
    bool hasDynamicLighting() const { return m_flags[6] != 0; }
    bool isModulate() const { return m_flags[7] != 0; }
    // Lit by baked per-vertex colours drawn as a second vertex stream.
    bool hasSceneLighting() const { return m_flags[5] != 0; }
    KyGfxSortTranslucencyType getTranslucencyType() const { return m_translucencyType; }
    KyShaderProgram* getProgram() const { return m_program; }
    KyGfxSortMaterial* getSortMaterial() const { return m_sortMaterials[translucencyClass(m_translucencyType)]; }
    // Variants 0-3: the class materials; 4 shadow, 5 drop shadow, 6 depth
    // (null where load made none); null for any other number.
    KyGfxSortMaterial* getClassSortMaterial(int variant) const {
        if (variant >= 0 && variant < kClassCount) return m_sortMaterials[variant];
        if (variant >= kShadowVariant && variant < kVariantCount) return m_passMaterials[variant - kShadowVariant];
        return nullptr;
    }
    KyGfxSortMaterial* getShadowSortMaterial() const { return m_passMaterials[0]; }
    KyGfxSortMaterial* getDropShadowSortMaterial() const { return m_passMaterials[1]; }
    KyGfxSortMaterial* getDepthSortMaterial() const { return m_passMaterials[2]; }
    // The program drawing a variant: the main one for 0-3, the pass's own
    // (shared with the utilities' set) for 4-6.
    KyShaderProgram* getVariantProgram(int variant) const;

    // --- per-draw constants (drawing thread) ------------------------------------
    void setModelMatrix(const KyMatrix& m) const;
    void setMatrixArray(const KyMatrix* matrices, int count) const;
    void setColor(const KyColor& color) const;
    void setWaterZ(float z) const;
    // The three dynamic lights' directions and diffuse colours; nothing
    // unless the program has both arrays.
    void setPerDrawLights(const KyVector4* directions, const KyVector4* colors) const;
    bool wantsPerDrawLights() const { return m_main.lightDirections && m_main.lightColors; }
    void setShadowModelMatrix(const KyMatrix& m) const;
    void setShadowMatrixArray(const KyMatrix* matrices, int count) const;
    void setDepthModelMatrix(const KyMatrix& m) const;
    void setDepthMatrixArray(const KyMatrix* matrices, int count) const;
    // The program array load chose: 0 main, 1 LOD1, 2 LOD2.
    int getChosenLevel() const { return m_chosenLevel; }

private:
    void loadPassMaterials(const KyVertexDeclarationParams& declaration, const KyGfxSortMaterialDesc& pass);
    void lookupConstants();

    struct MainHandles {
        const KyShaderConstant *modelMatrix = nullptr, *matrixArray = nullptr, *color = nullptr, *waterZ = nullptr,
                               *lightDirections = nullptr, *lightColors = nullptr;
    };
    struct PassHandles {
        const KyShaderConstant *matrix = nullptr, *matrixArray = nullptr;
    };

    bool m_hasLodPrograms = false;
    uint8_t m_flags[8] = {};
    KyGfxSortTranslucencyType m_translucencyType = KyGfxSortTranslucencyType::Opaque;
    KyGfxSortMaterial* m_sortMaterials[kClassCount] = {};
    KyShaderProgram* m_program = nullptr;
    // Shadow, drop shadow, depth: one reference each, or null.
    KyGfxSortMaterial* m_passMaterials[3] = {};
    KyShaderProgram* m_passPrograms[3] = {};
    MainHandles m_main;
    PassHandles m_pass[3];
    int m_chosenLevel = 0;
    inline static int s_shaderDetail = 0;
};
