#pragma once
// The abstract graphics device: one system component through which the rest of
// the program creates GPU resources, binds state, draws and presents. Callers
// hold KyGfx and the resource interfaces it returns, never a device API.
//
// Threads: exactly one thread issues device calls at a time. The render-command
// queue hands the device over with releaseThreadOwnership on the giving thread
// and acquireThreadOwnership on the taking one; the device takes no locks.
//
// Rectangles given to setViewport and setScissorRect are fractions (0..1) of the
// render target bound now; the device rounds them to whole pixels. Pixel rows
// count from the top, depth runs 0..1 and counter-clockwise triangles (as seen
// on the screen) are front faces.
#include "KyColor.h"
#include "KyRect.h"
#include "KySystemComponent.h"
#include "KyVector4.h"

#include <cstddef>
#include <cstdint>

class KyBaseTexture;
class KyBinaryDataReader;
class KyCubeTexture;
class KyDepthRenderTarget;
class KyDepthStencilState;
class KyFxRenderTarget;
class KyIndexBuffer;
class KyPipelineState;
class KyRenderTarget;
class KyShaderProgram;
class KyShadowRenderTarget;
class KyTexture;
class KyVertexBuffer;
class KyVertexDeclaration;
struct KyVertexDeclarationParams;
// A further output window's swap chain; null always means the main window.
struct KyGfxDisplay;

// All enumerations are stored as 32-bit ints (baked data and cache keys).
enum class KyGfxPrimitiveType : int32_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip };
enum class KyGfxCullMode : int32_t { None, Back, Front };
enum class KyGfxFillMode : int32_t { Wireframe, Solid };
enum class KyGfxCompareFunc : int32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class KyGfxBlendMode : int32_t {
    Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha,
    DestAlpha, InvDestAlpha, DestColor, InvDestColor, SrcAlphaSat,
};
// Formats of empty textures and effect targets. The pairs 2/3, 6/7 and 8/9 are
// distinct values with one device format; 0, 10, 11 and 15 have none.
enum class KyGfxFormat : int32_t {
    None, D24S8, Rg8Snorm, Rg8SnormB, Rgba16Snorm, Rgba8, R8, R8B, R16, R16B,
    Unused10, Unused11, R16F, R32F, Rg16F, Unused15,
};
enum class KyGfxTextureAddress : int32_t { Wrap, Clamp };
enum class KyGfxTextureFilter : int32_t { Point, Linear };
enum class KyGfxMipFilter : int32_t { None, Point, Linear };

// Clear flags of KyGfx::clear.
constexpr uint32_t kKyGfxClearColor = 1;
constexpr uint32_t kKyGfxClearDepth = 2;
// Colour and depth action of KyGfxSetRenderTargetParams that clears; 0 and 1 keep.
constexpr int32_t kKyGfxActionClear = 2;
// Flag bit 0 of createVertexBuffer/createIndexBuffer: rewritten by the CPU.
constexpr uint32_t kKyGfxBufferDynamic = 1;

struct KyGfxSetRenderTargetParams {
    KyRenderTarget* target = nullptr;  // null: the current display's back buffer
    int32_t colorAction = 0;
    KyColor clearColor;
    int32_t depthAction = 0;
    float clearDepth = 1.0f;
};

// Five 32-bit ints in this order, as baked textures store them.
struct KyTextureParams {
    int32_t addressU = 0;   // KyGfxTextureAddress
    int32_t addressV = 0;
    int32_t magFilter = 1;  // KyGfxTextureFilter
    int32_t minFilter = 1;
    int32_t mipFilter = 0;  // KyGfxMipFilter
};
static_assert(sizeof(KyTextureParams) == 20);

// The whole record, padding included, keys the pipeline cache, so every byte is
// defined. The three trailing bytes are not read by the device; callers leave
// them zero except where a distinct cache entry is wanted.
struct KyPipelineStateParams {
    uint8_t blendOn = 0;
    uint8_t pad0[3] = {0, 0, 0};
    KyGfxBlendMode srcBlend = KyGfxBlendMode::One;
    KyGfxBlendMode dstBlend = KyGfxBlendMode::Zero;
    uint8_t colorWrite = 1;
    uint8_t extra[3] = {0, 0, 0};
};
static_assert(sizeof(KyPipelineStateParams) == 16);

struct KyDepthStencilStateParams {
    KyGfxCompareFunc compare = KyGfxCompareFunc::Less;
    uint8_t depthWrite = 1;
};

class KyGfx : public KySystemComponent {
public:
    ~KyGfx() override;

    // The device component, or null before creation and after resetInstance.
    static KyGfx* instance() { return s_instance; }

    // Vertices (or indices) consumed by `primitives` primitives of `type`:
    // n·m + k with (m, k) = (1,0) (2,0) (1,1) (3,0) (1,2); 0 for no primitives.
    static uint64_t vertexCountFor(KyGfxPrimitiveType type, uint64_t primitives);

    // --- component -----------------------------------------------------------
    void postInit() override;
    void preRelease() override;
    void resetInstance() override;

    // Creates the device; with a window (an SDL_Window* here) also its swap
    // chain. False stops start-up. `secondValue` is reserved by the start-up list.
    virtual bool init(void* window, uint64_t secondValue = 0);
    virtual void acquireThreadOwnership() {}
    virtual void releaseThreadOwnership() {}

    // --- displays and resources ----------------------------------------------
    // Ignored when either size is 0 or less, or equals the display's size.
    virtual void resize(KyGfxDisplay* display, int width, int height) = 0;
    virtual void getDisplaySize(KyGfxDisplay* display, int* width, int* height) = 0;
    virtual KyRenderTarget* createRenderTarget(int width, int height) = 0;
    virtual KyDepthRenderTarget* createDepthRenderTarget(int width, int height) = 0;
    virtual KyShadowRenderTarget* createShadowRenderTarget(int width, int height, int layers) = 0;
    virtual KyFxRenderTarget* createFxRenderTarget(int width, int height, KyGfxFormat format) = 0;
    // `flags` bit 0: dynamic. The caller owns the returned buffer.
    virtual KyVertexBuffer* createVertexBuffer(uint32_t sizeBytes, uint32_t flags) = 0;
    // 16-bit indices.
    virtual KyIndexBuffer* createIndexBuffer(uint32_t indexCount, uint32_t flags) = 0;
    virtual KyVertexDeclaration* createVertexDeclaration(const KyVertexDeclarationParams& params,
                                                         KyShaderProgram* program) = 0;
    virtual KyTexture* createTexture(int width, int height, uint32_t usage, KyGfxFormat format,
                                     const KyTextureParams& params) = 0;
    virtual KyTexture* loadTexture(KyBinaryDataReader& reader, int skipLevels) = 0;
    virtual KyCubeTexture* loadCubeTexture(KyBinaryDataReader& reader, int skipLevels) = 0;
    virtual KyShaderProgram* loadShaderProgram(KyBinaryDataReader& reader) = 0;
    virtual KyPipelineState* createPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                                 const KyPipelineStateParams& params) = 0;
    virtual KyDepthStencilState* createDepthStencilState(const KyDepthStencilStateParams& params) = 0;

    // --- targets -------------------------------------------------------------
    virtual void getCurrentRenderTargetSize(int* width, int* height) = 0;
    virtual void setRenderTarget(const KyGfxSetRenderTargetParams& params) = 0;
    virtual void setDepthRenderTarget(KyDepthRenderTarget* target) = 0;
    virtual void setShadowRenderTarget(KyShadowRenderTarget* target, int layer) = 0;
    virtual void setFxRenderTarget(KyFxRenderTarget* target) = 0;
    // Binds `target` with the depth buffer of `depth` (the same size) for the
    // depth test of the draws that follow; neither is cleared. A device that
    // cannot share the buffer binds `target` alone.
    virtual void setFxRenderTargetWithDepth(KyFxRenderTarget* target, KyDepthRenderTarget* depth);
    virtual void copyRenderTarget(KyRenderTarget* destination, KyRenderTarget* source, bool copyColor,
                                  bool copyDepth);
    virtual KyGfxDisplay* createDisplay(void* window);
    virtual void releaseDisplay(KyGfxDisplay* display);
    // Starts a frame on a display (null: main).
    virtual bool beginScene(KyGfxDisplay* display);
    virtual bool endScene();
    // `flags`: kKyGfxClearColor, kKyGfxClearDepth.
    virtual void clear(uint32_t flags, const KyColor* color, float depth) = 0;
    virtual const KyRect* getViewport() = 0;
    virtual void setViewport(const KyRect& rect) = 0;
    // Null switches the scissor test off (at the next draw).
    virtual void setScissorRect(const KyRect* rect) = 0;
    virtual void setClipPlane(const KyVector4& plane);
    virtual const KyVector4* getClipPlane();

    // --- state ---------------------------------------------------------------
    // Stream 0, stride of the current pipeline state, offset 0.
    virtual void setVertexBuffer(KyVertexBuffer* buffer) = 0;
    virtual void setIndexBuffer(KyIndexBuffer* buffer) = 0;
    virtual void setPipelineState(KyPipelineState* state) = 0;
    virtual void setDepthStencilState(KyDepthStencilState* state) = 0;
    // Cull and fill modes take effect at the next draw.
    virtual void setCullMode(KyGfxCullMode mode) = 0;
    virtual void setFillMode(KyGfxFillMode mode);
    virtual KyPipelineState* getPipelineState();
    virtual KyDepthStencilState* getDepthStencilState();
    virtual void setTexture(int slot, KyBaseTexture* texture) = 0;
    virtual void setShadowTexture(int slot, KyShadowRenderTarget* target) = 0;

    // --- draws ---------------------------------------------------------------
    virtual void drawPrimitive(KyGfxPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    // Base vertex 0.
    virtual void drawIndexedPrimitive(KyGfxPrimitiveType type, uint32_t startIndex, uint32_t primitiveCount) = 0;
    // As drawIndexedPrimitive with `colors` as stream 1 (stride 4: one colour per vertex).
    virtual void drawIndexedPrimitiveWithVertexColors(KyGfxPrimitiveType type, uint32_t startIndex,
                                                      uint32_t primitiveCount, KyVertexBuffer* colors) = 0;
    // The vertices are copied; the caller may reuse them at once.
    virtual void drawPrimitiveUP(KyGfxPrimitiveType type, uint32_t primitiveCount, const void* vertices) = 0;
    // Both copied; indices are relative to the first vertex given.
    virtual void drawIndexedPrimitiveUP(KyGfxPrimitiveType type, uint32_t vertexCount, uint32_t primitiveCount,
                                        const uint16_t* indices, const void* vertices) = 0;

    // --- frame ---------------------------------------------------------------
    virtual void preSubmitFrame();
    // Shows the current display (or the main one) with the flip interval.
    virtual void present();
    virtual bool supportsShadowMaps();
    virtual bool supportsDepthTextures();
    // Ends the frame's statistics.
    virtual void resetStats();
    // Writes the "Gfx" statistics page when that page is shown.
    virtual void printDevStats();
    virtual unsigned getPrimitiveCount();
    virtual unsigned getDrawCallCount();

    // The statistics page's text ("Display Size: …", "Primitives: …", …).
    virtual size_t formatDevStats(char* text, size_t size);
    // The handler of "Gfx/FlipInterval": vertical blanks per present.
    void setFlipInterval(int interval) { m_flipInterval = interval; }
    int getFlipInterval() const { return m_flipInterval; }
    // Primitives and draw calls of the frame in progress.
    unsigned getFramePrimitiveCount() const { return m_primitiveCount; }
    unsigned getFrameDrawCallCount() const { return m_drawCallCount; }
    unsigned getMostPrimitives() const { return m_mostPrimitives; }
    unsigned getMostDrawCalls() const { return m_mostDrawCalls; }

    static constexpr float kStatsPageRect[4] = {70.0f, 2.0f, 28.0f, 16.0f};
    // The integer setting postInit follows (removed again by preRelease).
    static constexpr const char* kFlipIntervalKey = "Gfx/FlipInterval";

protected:
    KyGfx();

    // Every draw adds its primitives and one draw call.
    void addDrawStats(uint32_t primitives) {
        m_primitiveCount += primitives;
        m_drawCallCount += 1;
    }

    KyPipelineState* m_currentPipelineState = nullptr;          // not owned
    KyDepthStencilState* m_currentDepthStencilState = nullptr;  // not owned

private:
    inline static KyGfx* s_instance = nullptr;

    int m_flipInterval = 1;
    bool m_flipHandlerRegistered = false;
    unsigned m_primitiveCount = 0;
    unsigned m_drawCallCount = 0;
    unsigned m_lastPrimitiveCount = 0;
    unsigned m_lastDrawCallCount = 0;
    unsigned m_mostPrimitives = 0;
    unsigned m_mostDrawCalls = 0;
    KyVector4 m_clipPlane;
};
