#pragma once
// The engine's drawing-utility service: shared default GPU objects (white and
// black textures, default vertex colours, depth-stencil states), the four
// graphics quality settings, the 2D transform and text-scale stacks, the
// shared quad-index list, per-thread scratch blocks and the queueing of clear,
// render-target and viewport commands. Queueing runs on the main thread; the
// queued callbacks run on the drawing thread.
#include "KyBasicShaders.h"
#include "KyColor.h"
#include "KyGfx.h"
#include "KyMatrix.h"
#include "KyRect.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <deque>
#include <vector>

class KyDepthStencilState;
class KyGfxSortMaterial;
class KyTexture;
class KyVertexBuffer;

class KyGfxUtil final : public KySystemComponentT<KyGfxUtil> {
public:
    static constexpr const char* kComponentName = "KyGfxUtil";
    // 16-bit indices address 4 vertices per quad: quad 16384 would wrap.
    static constexpr int32_t kMaxQuads = 16384;
    static constexpr int32_t kInitialQuads = 256;
    static constexpr uint32_t kScratchPadBytes = 262144;
    static constexpr int kScratchPadSlots = 3;  // main, drawing thread, water worker
    static constexpr int32_t kDefaultTextureSize = 32;
    static constexpr uint32_t kDefaultVertexColors = 32768;

    KyGfxUtil();
    ~KyGfxUtil() override;

    bool init();
    void release() override;

    // --- settings --------------------------------------------------------------
    void onLowTextureLODChanged(bool value) { lowTextureLOD = value; }
    void onShaderLODChanged(int32_t value) { shaderLOD = value; }
    void onSceneComplexityChanged(int32_t value) { sceneComplexity = clampComplexity(value); }
    void onModelComplexityChanged(int32_t value) { modelComplexity = clampComplexity(value); }
    static int32_t clampComplexity(int32_t v) { return v < 0 ? 0 : (v > 2 ? 2 : v); }

    bool lowTextureLOD = false;
    int32_t shaderLOD = 0;
    int32_t sceneComplexity = 1;
    int32_t modelComplexity = 1;
    bool dropShadowsEnabled = true;

    // --- stacks (main thread) ----------------------------------------------------
    // The pushed copy replaces the top; it is not multiplied with it.
    void pushMatrix(const KyMatrix& m) { m_matrices.push_back(m); }
    // The base entry stays: a pop without a matching push is ignored.
    void popMatrix() {
        if (m_matrices.size() > 1) m_matrices.pop_back();
    }
    const KyMatrix& getMatrix() const { return m_matrices.back(); }
    void pushTextScale(float s) { m_textScales.push_back(s); }
    void popTextScale() {
        if (m_textScales.size() > 1) m_textScales.pop_back();
    }
    float getTextScale() const { return m_textScales.back(); }

    // --- services for draw callbacks -----------------------------------------------
    // Six indices per quad (4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3). Null for counts
    // above kMaxQuads; the list only grows.
    const uint16_t* getQuadIndices(int32_t quads);
    bool ensureQuadIndices(int32_t quads);
    int32_t getQuadIndexCount() const { return int32_t(m_quadIndices.size()); }
    // 16-byte aligned, 256 KB, holding nothing between uses. Null for other slots.
    static uint8_t* getScratchPad(int slot);

    bool setDefaultRenderStates();
    void submitClearCommand(uint32_t flags, const KyColor& color, float depth, uint32_t sequence);
    void submitSetRenderTargetCommand(const KyGfxSetRenderTargetParams& params, uint32_t sequence);
    void submitSetViewportCommand(const KyRect& rect, uint32_t sequence);

    KyTexture* getWhiteTexture() const { return m_whiteTexture; }
    KyTexture* getBlackTexture() const { return m_blackTexture; }
    KyVertexBuffer* getDefaultVertexColors() const { return m_vertexColors; }
    KyDepthStencilState* getDefaultDepthState() const { return m_depthStates[0]; }
    KyDepthStencilState* getLessEqualDepthState() const { return m_depthStates[1]; }
    KyDepthStencilState* getNoDepthState() const { return m_depthStates[2]; }
    KyDepthStencilState* getAlwaysWriteDepthState() const { return m_depthStates[3]; }

    // The nine basic shader programs and their materials ("Basic/2dXyz" …
    // "Basic/3dXyzUvCol"), loaded first by init.
    KyBasicShaders& getBasicShaders() { return m_basicShaders; }
    const KyBasicShaders& getBasicShaders() const { return m_basicShaders; }
    // The basic 2D material of a blend variant; null until the basic shaders load.
    KyGfxSortMaterial* get2dXyzMaterial(int variant) const { return m_basicShaders.get2dXyzMaterial(variant); }
    void set2dXyzConstants(const KyMatrix& transform, const KyColor& color) {
        m_basicShaders.set2dXyzConstants(transform, color);
    }

private:
    KyTexture* createFilledTexture(KyGfx* gfx, const KyColor& color);
    void readSettings();

    KyBasicShaders m_basicShaders;
    std::deque<KyMatrix> m_matrices;
    std::deque<float> m_textScales;
    std::vector<uint16_t> m_quadIndices;
    KyTexture* m_whiteTexture = nullptr;
    KyTexture* m_blackTexture = nullptr;
    KyVertexBuffer* m_vertexColors = nullptr;
    KyDepthStencilState* m_depthStates[5] = {};
};
