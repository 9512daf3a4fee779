#pragma once
// The nine small shader programs the engine draws untextured, textured,
// vertex-coloured and simply lit geometry with, without a material asset.
// Each program keeps four sort materials, one per blend variant (0 opaque,
// 1 modulate, 2 additive, 3 depth only), so a caller submits a draw with a
// ready material and, inside its draw callback, only sets the constants and
// textures through the setters below (they act on the program the queue has
// already bound). Owned by KyGfxUtil: init on the main thread before anything
// draws, release before the device goes. Between the two every getter answers
// a live material and every constant handle is valid.
#include "KyColor.h"
#include "KyVertexDeclarationParams.h"

class KyBaseTexture;
class KyGfxSortMaterial;
struct KyShaderConstant;
class KyShaderProgram;
struct KyMatrix;
struct KyVector3;

class KyBasicShaders {
public:
    enum Shader { k2dXyz, k2dXyzUv, k2dXyzCol, k2dXyzUvMask, k3dXyz, k3dXyzUv, k3dXyzCol, k3dXyzNor, k3dXyzUvCol, kCount };
    enum Layout { kXyz, kXyzUv, kXyzCol, kXyzNor, kXyzUvCol };
    static constexpr int kVariantCount = 4;

    // Shader asset names, in load order.
    static const char* assetName(Shader shader);
    static Layout layoutOf(Shader shader);
    static KyVertexDeclarationParams layoutParams(Layout layout);

    KyBasicShaders() = default;
    ~KyBasicShaders() { release(); }
    KyBasicShaders(const KyBasicShaders&) = delete;
    KyBasicShaders& operator=(const KyBasicShaders&) = delete;

    // Loads the nine shaders in order; false at the first one missing, or
    // whose vertex declaration, pipeline state or listed constant or sampler
    // is missing. Without a device, a sort queue, an asset factory or any
    // listed shader asset nothing loads and init succeeds (tools, device-less
    // tests, runs without content).
    bool init();
    void release();
    // Whether an asset factory exists and lists any shader asset: content
    // whose engine shaders are all required.
    static bool isContentListed();
    bool isLoaded() const { return m_entries[0].program != nullptr; }

    // Null before init, and for a variant outside 0..3.
    KyGfxSortMaterial* getMaterial(Shader shader, int variant) const;
    KyShaderProgram* getProgram(Shader shader) const { return m_entries[shader].program; }
    KyGfxSortMaterial* get2dXyzMaterial(int v) const { return getMaterial(k2dXyz, v); }
    KyGfxSortMaterial* get2dXyzUvMaterial(int v) const { return getMaterial(k2dXyzUv, v); }
    KyGfxSortMaterial* get2dXyzUvMaskMaterial(int v) const { return getMaterial(k2dXyzUvMask, v); }
    KyGfxSortMaterial* get3dXyzMaterial(int v) const { return getMaterial(k3dXyz, v); }
    KyGfxSortMaterial* get3dXyzUvMaterial(int v) const { return getMaterial(k3dXyzUv, v); }
    KyGfxSortMaterial* get3dXyzColMaterial(int v) const { return getMaterial(k3dXyzCol, v); }
    KyGfxSortMaterial* get3dXyzNorMaterial(int v) const { return getMaterial(k3dXyzNor, v); }
    KyGfxSortMaterial* get3dXyzUvColMaterial(int v) const { return getMaterial(k3dXyzUvCol, v); }

    // --- setters for draw callbacks (drawing thread) ---------------------------
    void set2dXyzConstants(const KyMatrix& transform, const KyColor& color) { setTinted(k2dXyz, transform, color); }
    void set2dXyzUvConstants(const KyMatrix& transform, const KyColor& color) {
        setTinted(k2dXyzUv, transform, color);
    }
    void set2dXyzUvMaskConstants(const KyMatrix& transform, const KyColor& color) {
        setTinted(k2dXyzUvMask, transform, color);
    }
    void set2dXyzUvTexture(KyBaseTexture* texture);
    void set2dXyzUvMaskTextures(KyBaseTexture* texture, KyBaseTexture* mask);
    void set3dXyzConstants(const KyMatrix& modelViewProj, const KyColor& color) {
        setTinted(k3dXyz, modelViewProj, color);
    }
    void set3dXyzUvConstants(const KyMatrix& modelViewProj, const KyColor& color) {
        setTinted(k3dXyzUv, modelViewProj, color);
    }
    void set3dXyzUvTexture(KyBaseTexture* texture);
    void set3dXyzColConstants(const KyMatrix& modelViewProj) { setTransform(k3dXyzCol, modelViewProj); }
    void set3dXyzUvColConstants(const KyMatrix& modelViewProj) { setTransform(k3dXyzUvCol, modelViewProj); }
    void set3dXyzUvColTexture(KyBaseTexture* texture);
    // modelViewProj = model × viewProj (row vectors).
    void set3dXyzNorConstants(const KyMatrix& model, const KyMatrix& viewProj, const KyVector3& lightDirection,
                              const KyColor& color);

private:
    struct Entry {
        KyShaderProgram* program = nullptr;  // one reference
        KyGfxSortMaterial* materials[kVariantCount] = {};
        const KyShaderConstant* color = nullptr;
        const KyShaderConstant* transform = nullptr;  // gTransform or gModelViewProjMatrix
        const KyShaderConstant* model = nullptr;
        const KyShaderConstant* light = nullptr;
        int tex0 = -1;
        int tex1 = -1;
    };
    bool load(Shader shader);
    void setTinted(Shader shader, const KyMatrix& transform, const KyColor& color);
    void setTransform(Shader shader, const KyMatrix& transform);
    void setTexture(int slot, KyBaseTexture* texture);

    Entry m_entries[kCount];
};
