#pragma once
// The graphics device on OpenGL 4.5 core through SDL2 and libepoxy, keeping
// the conventions the rest of the engine was written for: glClipControl gives
// a top-left origin and depth 0..1, matrices are uploaded as stored (rows of
// row-vector matrices), and the main back buffer is an offscreen framebuffer
// whose memory rows run top to bottom, so viewports, scissors and read-backs
// need no flipping. present() blits it, flipped, to the window and swaps.
//
// Threads: the context is current on at most one thread, the owner; the
// render-command queue moves it with releaseThreadOwnership on the giving
// thread and acquireThreadOwnership on the taking one. No call locks.
//
// Feature level: reported as 0xb000 unless set with setFeatureLevel or the
// environment variable KY_GFX_FEATURE_LEVEL (hex, e.g. "a000" or "0x9300"),
// which lets quality defaults drop on a software rasteriser.
#include "KyGfxDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct SDL_Window;
class KyGfxSharedObjects;
class KyGlSharedObjects;

class KyGlGfx : public KyGfxDevice {
public:
    static constexpr const char* kComponentName = "KyGlGfx";
    static constexpr const char* kFeatureLevelVariable = "KY_GFX_FEATURE_LEVEL";
    static constexpr const char* kFatalCaption = "Fatal Error";
    static constexpr const char* kFatalText = "This game requires Direct3D 10 or greater.";

    static KyGlGfx* create() { return new KyGlGfx(); }
    static KyGlGfx* instance() { return dynamic_cast<KyGlGfx*>(KyGfx::instance()); }
    const char* getComponentName() const override { return kComponentName; }

    // Sets the SDL attributes this device asks for (4.5 core, double buffered,
    // 8-bit colour, no depth: the device keeps its own depth buffer). Call
    // before creating the window, whose pixel format some video drivers fix
    // at creation; init sets the context attributes itself.
    static void setWindowAttributes();

    KyGlGfx();
    ~KyGlGfx() override;

    // `sdlWindow`: an SDL_Window* created with SDL_WINDOW_OPENGL, or null for a
    // device without a swap chain (a hidden window carries the context). With a
    // window and no usable OpenGL 4.5 core context: the fatal message box, false.
    bool init(void* sdlWindow, uint64_t secondValue = 0) override;
    // Frees every device object and the context; the window stays the caller's.
    void release() override;
    void acquireThreadOwnership() override;
    void releaseThreadOwnership() override;
    bool isOwnedByCallingThread() const { return m_owner == std::this_thread::get_id(); }

    // --- swap chain operations of the program entry ----------------------------
    // False when there is no window to ask.
    bool getFullscreenState(bool* fullscreen) const;
    // Desktop-sized full screen or windowed; false when SDL refuses.
    bool setFullscreenState(bool fullscreen);
    SDL_Window* getWindow() const { return m_window; }

    // The main back buffer as RGBA8, top row first: width × height × 4 bytes.
    // False when `size` is too small or there is no back buffer.
    bool readBackBuffer(uint8_t* pixels, size_t size);
    const char* getRenderer() const { return m_renderer.c_str(); }

    // Index of the cached blend state equal in blend on, source, destination
    // and colour write; a new entry is appended when none matches, and the
    // cache is never trimmed.
    int getBlendState(const KyPipelineStateParams& params);
    size_t getBlendStateCount() const { return m_blendStates.size(); }
    // The caches of shared programs, stages and state objects.
    KyGfxSharedObjects& getSharedObjects();

    // --- KyGfx -----------------------------------------------------------------
    KyRenderTarget* createRenderTarget(int width, int height) override;
    KyDepthRenderTarget* createDepthRenderTarget(int width, int height) override;
    KyShadowRenderTarget* createShadowRenderTarget(int width, int height, int layers) override;
    KyFxRenderTarget* createFxRenderTarget(int width, int height, KyGfxFormat format) override;
    KyVertexBuffer* createVertexBuffer(uint32_t sizeBytes, uint32_t flags) override;
    KyIndexBuffer* createIndexBuffer(uint32_t indexCount, uint32_t flags) override;
    KyVertexDeclaration* createVertexDeclaration(const KyVertexDeclarationParams& params,
                                                 KyShaderProgram* program) override;
    KyTexture* createTexture(int width, int height, uint32_t usage, KyGfxFormat format,
                             const KyTextureParams& params) override;
    KyTexture* loadTexture(KyBinaryDataReader& reader, int skipLevels) override;
    KyCubeTexture* loadCubeTexture(KyBinaryDataReader& reader, int skipLevels) override;
    KyShaderProgram* loadShaderProgram(KyBinaryDataReader& reader) override;
    KyPipelineState* createPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                         const KyPipelineStateParams& params) override;
    KyDepthStencilState* createDepthStencilState(const KyDepthStencilStateParams& params) override;
    void setTexture(int slot, KyBaseTexture* texture) override;
    void setShadowTexture(int slot, KyShadowRenderTarget* target) override;
    void copyRenderTarget(KyRenderTarget* destination, KyRenderTarget* source, bool copyColor,
                          bool copyDepth) override;

protected:
    bool deviceBindRenderTarget(KyRenderTarget* target, int* width, int* height) override;
    bool deviceBindDepthRenderTarget(KyDepthRenderTarget* target, int* width, int* height) override;
    bool deviceBindShadowRenderTarget(KyShadowRenderTarget* target, int layer, int* width, int* height) override;
    bool deviceBindFxRenderTarget(KyFxRenderTarget* target, int* width, int* height) override;
    bool deviceBindFxRenderTargetWithDepth(KyFxRenderTarget* target, KyDepthRenderTarget* depth, int* width,
                                           int* height) override;
    bool deviceResizeMain(int width, int height) override;
    void deviceBindBackBuffer() override;
    void deviceClear(bool color, const float rgba[4], bool depth, float depthValue) override;
    void deviceSetViewport(float x, float y, float width, float height) override;
    void deviceSetScissor(int left, int top, int right, int bottom) override;
    void deviceApplyRasterizer(int index) override;
    void deviceApplyConstants() override;
    void deviceSetPipelineState(KyPipelineState* state) override;
    void deviceSetDepthStencilState(KyDepthStencilState* state) override;
    void deviceBindVertexBuffer(KyVertexBuffer* buffer, bool dynamic, uint32_t offset, uint32_t stride) override;
    void deviceBindIndexBuffer(KyIndexBuffer* buffer, bool dynamic, uint32_t offset) override;
    void deviceWriteDynamicVertices(uint32_t offset, const void* data, uint32_t bytes) override;
    void deviceWriteDynamicIndices(uint32_t offset, const void* data, uint32_t bytes) override;
    void deviceDraw(const DrawCall& call) override;
    void devicePresent() override;

private:
    struct BlendState {
        uint8_t blendOn, colorWrite;
        KyGfxBlendMode src, dst;
    };

    bool createContext(SDL_Window* window);
    bool createBackBuffer(int width, int height);
    void releaseBackBuffer();
    bool createDynamicBuffers();
    void applyBlendState(int index);
    void flushVertexBindings();
    void reportFatal(const char* reason) const;

    std::unique_ptr<KyGlSharedObjects> m_shared;
    SDL_Window* m_window = nullptr;
    bool m_ownsWindow = false;  // the hidden window of a device made without one
    void* m_context = nullptr;  // SDL_GLContext
    std::thread::id m_owner;
    std::string m_renderer;
    int m_appliedSwapInterval = -1;

    unsigned m_backFramebuffer = 0, m_backColor = 0, m_backDepth = 0;
    unsigned m_defaultVertexArray = 0;
    unsigned m_dynamicVertexBuffer = 0, m_dynamicIndexBuffer = 0;

    std::vector<BlendState> m_blendStates;
    int m_appliedBlend = -1;
    bool m_rasterizerCreated[kRasterizerStateCount] = {};
    bool m_scissorEnabled = false;  // as applied to GL
    bool m_colorWrite = true;       // as applied to GL
    bool m_depthWrite = true;       // as applied to GL
    unsigned m_program = 0;

    // Vertex input as D3D binds it; pushed into the current vertex array
    // before a draw because GL keeps buffer bindings inside the vertex array.
    unsigned m_vertexArray = 0;
    unsigned m_stream0Buffer = 0;
    uint32_t m_stream0Offset = 0, m_stream0Stride = 0;
    unsigned m_elementBuffer = 0;
    uint32_t m_indexOffset = 0;
    bool m_bindingsDirty = true;
};
