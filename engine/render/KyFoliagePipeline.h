#pragma once
// One shader of the foliage batches with what drawing it needs: the shader
// asset, a vertex declaration of its vertex format on the asset's program, a
// pipeline state (blending off, colour writes on) and the shared sort
// material made from it with an empty description (each batch binds its own
// texture). Used by the foliage and flotsam managers. Main thread.
#include <string>

class KyGfxSortMaterial;
class KyShaderAsset;
class KyShaderProgram;
struct KyVertexDeclarationParams;

class KyFoliagePipeline {
public:
    // The colour shaders of the plain (0) and fogged (1) groups.
    static constexpr const char* kColorShaders[2] = {"Engine/Foliage/Simple", "Engine/Foliage/Fog"};

    KyFoliagePipeline() = default;
    ~KyFoliagePipeline() { release(); }
    KyFoliagePipeline(const KyFoliagePipeline&) = delete;
    KyFoliagePipeline& operator=(const KyFoliagePipeline&) = delete;

    // The colour vertex: position 3 floats at 0, texture coordinate 2 floats
    // at 12, colour 4 normalised bytes at 20 (24 bytes), the blob shadow's.
    static KyVertexDeclarationParams colorLayout();
    // The shadow vertex: position at 0, texture coordinate at 12 (20 bytes).
    static KyVertexDeclarationParams shadowLayout();

    // Loads `assetName`. Without a device, a render queue or an asset factory
    // (or in a run whose content lists no shaders at all) nothing is loaded
    // and the result is true; otherwise a missing asset, program, declaration
    // or pipeline logs the asset's name and gives false. `lastFlag` is the
    // pipeline's extra flag (set for the shadow pipeline).
    bool init(const char* assetName, const KyVertexDeclarationParams& layout, bool lastFlag);
    // Flushes the render queue first when a material is held.
    void release();

    KyGfxSortMaterial* getMaterial() const { return m_material; }
    KyShaderProgram* getProgram() const;
    bool isLoaded() const { return m_material != nullptr; }

private:
    KyShaderAsset* m_asset = nullptr;       // one factory reference
    KyGfxSortMaterial* m_material = nullptr;  // one queue reference
};
