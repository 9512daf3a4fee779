#pragma once
// The graphics device on OpenGL 4.5 core through SDL2 and libepoxy, keeping
// the conventions the rest of the engine was written for: depth 0..1, matrices
// uploaded as stored (rows of row-vector matrices), and every target seen from
// its top-left corner. Render targets run top to bottom in memory and are
// drawn with glClipControl's upper-left origin, so their viewports, scissors
// and pixel positions need no flipping.
//
// The main back buffer is the window's own framebuffer 0 wherever that has
// the offscreen back buffer's formats (RGB 8 bits each, 24-bit depth, one
// sample) and the main size is the window's drawable size: the frame is drawn
// straight into it and present() only swaps. Framebuffer 0 runs bottom to
// top, so while it is bound the device gives GL the lower-left origin (the
// same picture: facing follows clip space, not window rows), turns viewports
// and scissors from top-left into bottom-left rectangles, and sets the
// target-origin block shaders read pixel rows from (KyGlShaderProgram.h).
// Otherwise (another window format, a main size the window does not have yet,
// setOffscreenBackBuffer, the variable KY_GFX_OFFSCREEN_BACK_BUFFER set to
// anything but "0") the back buffer is an offscreen top-to-bottom
// framebuffer that present() blits, flipped, to the window before the swap.
// The choice is made at init, at every resize and at every beginScene on the
// back buffer.
//
// Threads: the context is current on at most one thread, the owner; the
// render-command queue moves it with releaseThreadOwnership on the giving
// thread and acquireThreadOwnership on the taking one. No call locks;
// isOwnedByCallingThread may be asked on any thread while another owns it.
//
// Feature level: reported as 0xb000 unless set with setFeatureLevel or the
// environment variable KY_GFX_FEATURE_LEVEL (hex, e.g. "a000" or "0x9300"),
// which lets quality defaults drop on a software rasteriser.
#include "KyGfxDevice.h"

#include <atomic>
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
    static constexpr const char* kOffscreenBackBufferVariable = "KY_GFX_OFFSCREEN_BACK_BUFFER";
    static constexpr const char* kFatalCaption = "Fatal Error";
    static constexpr const char* kFatalText = "This game requires Direct3D 10 or greater.";

    static KyGlGfx* create() { return new KyGlGfx(); }
    static KyGlGfx* instance() { return dynamic_cast<KyGlGfx*>(KyGfx::instance()); }
    const char* getComponentName() const override { return kComponentName; }

    // Sets the SDL attributes this device asks for (4.5 core, double buffered,
    // 8-bit colour, 24-bit depth and 8-bit stencil: the offscreen back
    // buffer's formats, so that the frame can be drawn into the window
    // itself). Call before creating the window, whose pixel format some video
    // drivers fix at creation; init sets the context attributes itself.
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
    // Exact for the calling thread: only a thread itself stores its own id.
    bool isOwnedByCallingThread() const {
        return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    // --- swap chain operations of the program entry ----------------------------
    // False when there is no window to ask.
    bool getFullscreenState(bool* fullscreen) const;
    // Desktop-sized full screen or windowed; false when SDL refuses.
    bool setFullscreenState(bool fullscreen);
    SDL_Window* getWindow() const { return m_window; }

    // The main back buffer as RGBA8, top row first: width × height × 4 bytes.
    // False when `size` is too small or there is no back buffer. From the
    // window (alpha 255 where it has no alpha channel), what its back buffer
    // holds: after present() the frame just shown where the swap keeps it
    // (the offscreen video driver's surfaces do, being single buffered).
    bool readBackBuffer(uint8_t* pixels, size_t size);
    // Whether the back buffer is the window's framebuffer 0 (see above).
    bool isDrawingIntoWindow() const { return m_windowDrawn; }
    // True keeps the back buffer offscreen, presented by the flipped copy;
    // from the next beginScene or resize.
    void setOffscreenBackBuffer(bool offscreen) { m_offscreenChosen = offscreen; }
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
    // Chooses the back buffer for the frame (see above) before binding it.
    bool beginScene(KyGfxDisplay* display) override;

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
    // Whether framebuffer 0 has the offscreen back buffer's formats.
    bool windowHasBackBufferFormats() const;
    // The window for a width × height back buffer where it fits, else the
    // offscreen framebuffer at that size; false when that cannot be made.
    bool chooseBackBuffer(int width, int height);
    bool createBackBuffer(int width, int height);
    void releaseBackBuffer();
    // Binds a framebuffer for drawing: `windowHeight` 0 for a top-to-bottom
    // target, framebuffer 0's height for the window. A change of orientation
    // moves the clip origin, the target-origin block, the viewport and the
    // scissor with it.
    void bindDrawTarget(unsigned framebuffer, int windowHeight);
    bool createDynamicBuffers();
    void applyBlendState(int index);
    void flushVertexBindings();
    void reportFatal(const char* reason) const;

    std::unique_ptr<KyGlSharedObjects> m_shared;
    SDL_Window* m_window = nullptr;
    bool m_ownsWindow = false;  // the hidden window of a device made without one
    void* m_context = nullptr;  // SDL_GLContext
    std::atomic<std::thread::id> m_owner{};
    std::string m_renderer;
    int m_appliedSwapInterval = -1;

    unsigned m_backFramebuffer = 0, m_backColor = 0, m_backDepth = 0;  // the offscreen back buffer
    int m_backWidth = 0, m_backHeight = 0;
    bool m_windowFits = false;       // framebuffer 0 has the back buffer's formats
    bool m_offscreenChosen = false;  // setOffscreenBackBuffer or the variable
    bool m_windowDrawn = false;      // the back buffer is framebuffer 0
    int m_windowHeight = 0;          // framebuffer 0's height while m_windowDrawn
    int m_boundWindowHeight = 0;     // the bound draw target's, 0 for a top-to-bottom one
    // Target-origin blocks: [0] top to bottom, [1] the window at m_windowHeight.
    unsigned m_originBuffers[2] = {0, 0};
    int m_originWindowHeight = 0;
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
