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
// translucency class (0 opaque, 1 modulate, 2 additive, 3 depth only).
#include "KyAsset.h"
#include "KyGfxSortKey.h"
#include "KyGfxSortMaterialDesc.h"

#include <string>

class KyGfxSortMaterial;
class KyJsonContainer;
class KyShaderProgram;
struct KyAssetBakeParams;

class KyMaterialAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 32;
    static constexpr int kClassCount = 4;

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
    // Lit by baked per-vertex colours drawn as a second vertex stream.
    bool hasSceneLighting() const { return m_flags[5] != 0; }
    KyGfxSortTranslucencyType getTranslucencyType() const { return m_translucencyType; }
    KyShaderProgram* getProgram() const { return m_program; }
    KyGfxSortMaterial* getSortMaterial() const { return m_sortMaterials[translucencyClass(m_translucencyType)]; }
    KyGfxSortMaterial* getClassSortMaterial(int cls) const { return m_sortMaterials[cls]; }
    // The program array load chose: 0 main, 1 LOD1, 2 LOD2.
    int getChosenLevel() const { return m_chosenLevel; }

private:
    bool m_hasLodPrograms = false;
    uint8_t m_flags[8] = {};
    KyGfxSortTranslucencyType m_translucencyType = KyGfxSortTranslucencyType::Opaque;
    KyGfxSortMaterial* m_sortMaterials[kClassCount] = {};
    KyShaderProgram* m_program = nullptr;
    int m_chosenLevel = 0;
    inline static int s_shaderDetail = 0;
};
