#pragma once
// The engine's drawing-utility service: shared default GPU objects (white and
// black textures, default vertex colours, depth-stencil states), the four
// graphics quality settings, the 2D transform and text-scale stacks, the
// shared quad-index list, per-thread scratch blocks and the queueing of clear,
// render-target and viewport commands. Queueing runs on the main thread; the
// queued callbacks run on the drawing thread.
#include "KyAabb.h"
#include "KyBasicShaders.h"
#include "KyBlobShadowShader.h"
#include "KyColor.h"
#include "KyDepthShaderSet.h"
#include "KyDropShadowShaderSet.h"
#include "KyFontDraw.h"
#include "KyGfx.h"
#include "KyMatrix.h"
#include "KyRect.h"
#include "KyShadowShaderSet.h"
#include "KySystemComponent.h"
#include "KyVector2.h"
#include "KyVector3.h"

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
    // Stores the level (unclamped) for the materials to load by, then reloads
    // every loaded material that has shader LODs, holding the loaded textures
    // meanwhile so that the materials' reloads do not reload them too.
    void onShaderLODChanged(int32_t value);
    void onSceneComplexityChanged(int32_t value) { sceneComplexity = clampComplexity(value); }
    void onModelComplexityChanged(int32_t value) { modelComplexity = clampComplexity(value); }
    static int32_t clampComplexity(int32_t v) { return v < 0 ? 0 : (v > 2 ? 2 : v); }

    bool lowTextureLOD = false;
    int32_t shaderLOD = 0;
    int32_t sceneComplexity = 1;
    int32_t modelComplexity = 1;
    // Materials build drop-shadow pass materials only while this is on; the
    // program's start-up turns it off once the engine's components exist.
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
    // Draws that left out geometry (queued nothing, or cut their count)
    // because it would not fit a scratch block: counted from any thread
    // since start-up.
    static void countScratchPadDrop();
    static uint32_t getScratchPadDrops();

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

    // The geometry-only pass shaders of model materials, loaded by init right
    // after the basic shaders (depth, shadow, blob shadow, drop shadow). Content
    // that lists shaders must hold the twelve depth, shadow and drop-shadow
    // shaders, or init fails naming the first one missing; the blob shadow is
    // optional (its pipeline state stays null).
    const KyDepthShaderSet& getDepthShaderSet() const { return m_depthShaders; }
    const KyShadowShaderSet& getShadowShaderSet() const { return m_shadowShaders; }
    const KyDropShadowShaderSet& getDropShadowShaderSet() const { return m_dropShadowShaders; }
    const KyBlobShadowShader& getBlobShadowShader() const { return m_blobShadow; }

    // Text drawing and measuring with the font shaders, loaded by init after
    // the shader sets.
    KyFontDraw& getFontDraw() { return m_fontDraw; }
    const KyFontDraw& getFontDraw() const { return m_fontDraw; }

    // --- immediate drawing (engine/gfx/draw) -----------------------------------------
    // Main thread: each call copies its arguments (2D calls also the top of
    // the transform stack) into the render-command queue; the geometry is
    // built and drawn in the command's callback. Textures are not referenced:
    // the caller keeps them alive until the frame is drawn.
    void drawLine2d(float depth, const KyColor& color, const KyVector2& a, const KyVector2& b);
    void drawRectangleOutline2d(float depth, const KyColor& color, const KyRect& rect);
    void drawFilledRectangle2d(float depth, const KyColor& color, const KyRect& rect);
    void drawEllipseLines2d(float depth, const KyColor& color, const KyRect& rect, int segments);
    void drawFilledEllipse2d(float depth, const KyColor& color, const KyRect& rect, int segments);
    // At most kMaxPolygonPoints points; larger polygons queue nothing.
    void drawFilledPolygon2d(float depth, const KyColor& color, const KyVector2* points, int count);
    void drawPrimitives2d(float depth, KyGfxPrimitiveType type, const KyColor& color, const KyVector2* points,
                          int count);
    void drawTexture2d(float depth, KyTexture* texture, const KyColor& color, const KyRect& dest, const KyRect& source,
                       uint32_t translucencyType);
    void drawMaskedTexture2d(float depth, KyTexture* texture, KyTexture* mask, const KyColor& color,
                             const KyRect& dest, const KyRect& source);
    void drawOutlinedBoxes(float depth, KyTexture* concave, KyTexture* convex, const KyColor& borderColor,
                           const KyColor& fillColor, const KyVector2& borderSize, const KyRect* rects, int count,
                           const KyVector2& pixelSize);

    void drawLine3d(const KyColor& color, const KyVector3& a, const KyVector3& b, const KyMatrix& mvp);
    void drawLine3dColored(const KyVector3& a, const KyColor& colorA, const KyVector3& b, const KyColor& colorB,
                           const KyMatrix& mvp);
    void drawPrimitives3d(KyGfxPrimitiveType type, const KyColor& color, const KyVector3* points, int count,
                          const KyMatrix& mvp);
    void drawTriangles3d(const KyColor& color, const KyVector3* points, int count, const KyMatrix& mvp);
    void drawAabbLines(const KyColor& color, const KyAabb& box, const KyMatrix& mvp);
    void drawAabbSolid(const KyColor& color, const KyAabb& box, const KyMatrix& model, const KyMatrix& viewProj,
                       const KyVector3& lightDir);
    void drawArcLines3d(const KyColor& color, const KyVector3& centre, const KyVector3& axis,
                        const KyVector3& startDir, float startAngle, float endAngle, float radius, int segments,
                        bool closed, const KyMatrix& mvp);
    void drawArrowLines(const KyColor& color, float length, float headLength, float halfWidth, const KyMatrix& mvp);
    void drawSphereLines(const KyColor& color, float radius, int axis, int height, const KyMatrix& mvp);
    void drawSphereSolid(const KyColor& color, float radius, int axis, int height, const KyMatrix& model,
                         const KyMatrix& viewProj, const KyVector3& lightDir);
    void drawCylinderLines(const KyColor& color, float height, float radius, int sides, const KyMatrix& mvp);
    void drawCylinderSolid(const KyColor& color, float height, float radius, int sides, const KyMatrix& model,
                           const KyMatrix& viewProj, const KyVector3& lightDir);
    void drawConeSolid(const KyColor& color, float height, float radius, int sides, const KyMatrix& model,
                       const KyMatrix& viewProj, const KyVector3& lightDir);
    void drawCapsuleSolid(const KyColor& color, float height, float radius, int sides, const KyMatrix& model,
                          const KyMatrix& viewProj, const KyVector3& lightDir);
    static constexpr int kMaxPolygonPoints = 66;
    // Point lists of drawPrimitives2d/3d and drawTriangles3d beyond this many
    // points are cut to it, so a callback's vertices fit scratch block 1.
    static constexpr int kMaxDrawPoints = 16384;

private:
    KyTexture* createFilledTexture(KyGfx* gfx, const KyColor& color);
    void readSettings();

    bool initShaderSets();

    KyBasicShaders m_basicShaders;
    KyDepthShaderSet m_depthShaders;
    KyShadowShaderSet m_shadowShaders;
    KyBlobShadowShader m_blobShadow;
    KyDropShadowShaderSet m_dropShadowShaders;
    KyFontDraw m_fontDraw;
    std::deque<KyMatrix> m_matrices;
    std::deque<float> m_textScales;
    std::vector<uint16_t> m_quadIndices;
    KyTexture* m_whiteTexture = nullptr;
    KyTexture* m_blackTexture = nullptr;
    KyVertexBuffer* m_vertexColors = nullptr;
    KyDepthStencilState* m_depthStates[5] = {};
};
