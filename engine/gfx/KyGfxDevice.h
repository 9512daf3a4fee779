#pragma once
// State tracking shared by the real and the recording device: render-target
// size, viewport and scissor rounding, the rasterizer cache index and its dirty
// flag, the vertex stride of the current pipeline state, the two dynamic
// buffers through which all immediate geometry flows, their peaks, and the
// rebinding of the caller's buffers after an immediate draw. A concrete device
// supplies the device-side hooks at the bottom.
//
// The dynamic buffers are written front to back between two beginScene calls
// and never wrap. An immediate draw that does not fit in what is left of
// either buffer is skipped (counted, and logged once per frame) rather than
// written past the end.
#include "KyGfx.h"

class KyGfxDevice : public KyGfx {
public:
    static constexpr uint32_t kDynamicVertexBytes = 4194304;
    static constexpr uint32_t kDynamicIndexBytes = 1048576;
    static constexpr int kRasterizerStateCount = 12;
    static constexpr int kTextureSlotCount = 16;
    static constexpr int kFeatureLevel10_0 = 0xa000;
    static constexpr int kFeatureLevel11_0 = 0xb000;

    // What a device hook is asked to draw.
    enum class DrawKind { Draw, DrawIndexed, DrawIndexedWithColors, DrawUP, DrawIndexedUP };
    struct DrawCall {
        DrawKind kind = DrawKind::Draw;
        KyGfxPrimitiveType type = KyGfxPrimitiveType::TriangleList;
        uint32_t primitiveCount = 0;
        uint32_t start = 0;         // first vertex (Draw) or first index (indexed)
        uint32_t elementCount = 0;  // vertices (Draw, DrawUP) or indices (indexed)
        uint32_t vertexCount = 0;   // vertices copied (UP draws)
        const void* vertices = nullptr;  // UP draws: the caller's data
        uint32_t vertexBytes = 0;
        const uint16_t* indices = nullptr;
        uint32_t indexBytes = 0;
        KyVertexBuffer* colors = nullptr;  // stream 1 of DrawIndexedWithColors
    };

    // Rounds half away from zero, as viewport and scissor pixels are rounded.
    static int roundPixel(float value);
    // Rasterizer cache slot: fill × 6 + cull × 2 + scissor on.
    static int rasterizerIndex(KyGfxFillMode fill, KyGfxCullMode cull, bool scissorOn);

    // --- KyGfx ---------------------------------------------------------------
    void resize(KyGfxDisplay* display, int width, int height) override;
    void getDisplaySize(KyGfxDisplay* display, int* width, int* height) override;
    void getCurrentRenderTargetSize(int* width, int* height) override;
    void setRenderTarget(const KyGfxSetRenderTargetParams& params) override;
    void setDepthRenderTarget(KyDepthRenderTarget* target) override;
    void setShadowRenderTarget(KyShadowRenderTarget* target, int layer) override;
    void setFxRenderTarget(KyFxRenderTarget* target) override;
    void setFxRenderTargetWithDepth(KyFxRenderTarget* target, KyDepthRenderTarget* depth) override;
    bool beginScene(KyGfxDisplay* display) override;
    bool endScene() override;
    void clear(uint32_t flags, const KyColor* color, float depth) override;
    const KyRect* getViewport() override { return &m_viewport; }
    void setViewport(const KyRect& rect) override;
    void setScissorRect(const KyRect* rect) override;
    void setVertexBuffer(KyVertexBuffer* buffer) override;
    void setIndexBuffer(KyIndexBuffer* buffer) override;
    void setPipelineState(KyPipelineState* state) override;
    void setDepthStencilState(KyDepthStencilState* state) override;
    void setCullMode(KyGfxCullMode mode) override;
    void setFillMode(KyGfxFillMode mode) override;
    void drawPrimitive(KyGfxPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    void drawIndexedPrimitive(KyGfxPrimitiveType type, uint32_t startIndex, uint32_t primitiveCount) override;
    void drawIndexedPrimitiveWithVertexColors(KyGfxPrimitiveType type, uint32_t startIndex,
                                              uint32_t primitiveCount, KyVertexBuffer* colors) override;
    void drawPrimitiveUP(KyGfxPrimitiveType type, uint32_t primitiveCount, const void* vertices) override;
    void drawIndexedPrimitiveUP(KyGfxPrimitiveType type, uint32_t vertexCount, uint32_t primitiveCount,
                                const uint16_t* indices, const void* vertices) override;
    void present() override;
    bool supportsShadowMaps() override { return m_featureLevel >= kFeatureLevel10_0; }
    bool supportsDepthTextures() override { return m_featureLevel >= kFeatureLevel10_0; }
    void resetStats() override;
    size_t formatDevStats(char* text, size_t size) override;

    // --- queries -------------------------------------------------------------
    // Direct3D-style feature level (0xb000 = 11.0, 0xa000 = 10.0); lowering it
    // lowers what the material and composer ask of the device.
    int getFeatureLevel() const { return m_featureLevel; }
    void setFeatureLevel(int level) { m_featureLevel = level; }
    // The pixel viewport last set: x, y, width, height.
    void getViewportPixels(float out[4]) const;
    bool isScissorOn() const { return m_scissorOn; }
    // Pixel scissor: left, top, right, bottom.
    void getScissorPixels(int out[4]) const;
    bool isRasterizerDirty() const { return m_rasterizerDirty; }
    KyGfxCullMode getCullMode() const { return m_cullMode; }
    KyGfxFillMode getFillMode() const { return m_fillMode; }
    // The slot bound by the last draw, -1 before any.
    int getAppliedRasterizerIndex() const { return m_appliedRasterizer; }
    uint32_t getVertexStride() const { return m_vertexStride; }
    uint32_t getVertexWriteOffset() const { return m_vertexWriteOffset; }
    uint32_t getIndexWriteOffset() const { return m_indexWriteOffset; }
    uint32_t getPeakVertexUse() const { return m_peakVertexUse; }
    uint32_t getPeakIndexUse() const { return m_peakIndexUse; }
    uint32_t getFramePeakVertexUse() const { return m_framePeakVertexUse; }
    uint32_t getFramePeakIndexUse() const { return m_framePeakIndexUse; }
    // Immediate draws skipped because they did not fit in a dynamic buffer.
    uint32_t getSkippedDrawCount() const { return m_skippedDraws; }
    KyVertexBuffer* getCurrentVertexBuffer() const { return m_currentVertexBuffer; }
    KyIndexBuffer* getCurrentIndexBuffer() const { return m_currentIndexBuffer; }

protected:
    KyGfxDevice();

    // Records the main back buffer's size (after device creation or resize);
    // it becomes the target size and the viewport is reset to the whole target.
    void setMainSize(int width, int height);
    int getMainWidth() const { return m_mainWidth; }
    int getMainHeight() const { return m_mainHeight; }
    KyGfxDisplay* getCurrentDisplay() const { return m_currentDisplay; }
    // Before every draw: the rasterizer state when dirty, then dirty constants.
    void applyStates();
    // Target size, full viewport.
    void setTargetSize(int width, int height);

    // --- device hooks --------------------------------------------------------
    // Resizes the main back buffer; false leaves the recorded size unchanged.
    virtual bool deviceResizeMain(int width, int height) = 0;
    // Binds the current display's back buffer (colour and depth).
    virtual void deviceBindBackBuffer() = 0;
    // Binds a render target of the given kind; the resource classes provide
    // these. False (the default) binds nothing and leaves the state unchanged.
    virtual bool deviceBindRenderTarget(KyRenderTarget* target, int* width, int* height);
    virtual bool deviceBindDepthRenderTarget(KyDepthRenderTarget* target, int* width, int* height);
    virtual bool deviceBindShadowRenderTarget(KyShadowRenderTarget* target, int layer, int* width, int* height);
    virtual bool deviceBindFxRenderTarget(KyFxRenderTarget* target, int* width, int* height);
    // By default the colour target alone.
    virtual bool deviceBindFxRenderTargetWithDepth(KyFxRenderTarget* target, KyDepthRenderTarget* depth, int* width,
                                                   int* height);
    // Clears the bound targets; colour is r, g, b, a in 0..1.
    virtual void deviceClear(bool color, const float rgba[4], bool depth, float depthValue) = 0;
    virtual void deviceSetViewport(float x, float y, float width, float height) = 0;
    virtual void deviceSetScissor(int left, int top, int right, int bottom) = 0;
    virtual void deviceApplyRasterizer(int index) = 0;
    // Uploads the current program's dirty constant buffers.
    virtual void deviceApplyConstants() {}
    virtual void deviceSetPipelineState(KyPipelineState* state) = 0;
    virtual void deviceSetDepthStencilState(KyDepthStencilState* state) = 0;
    // Stream 0 / the index buffer: the caller's buffer (may be null), or with
    // `dynamic` the device's own dynamic buffer.
    virtual void deviceBindVertexBuffer(KyVertexBuffer* buffer, bool dynamic, uint32_t offset, uint32_t stride) = 0;
    virtual void deviceBindIndexBuffer(KyIndexBuffer* buffer, bool dynamic, uint32_t offset) = 0;
    // Copies into the dynamic buffers; offset 0 may discard the old contents.
    virtual void deviceWriteDynamicVertices(uint32_t offset, const void* data, uint32_t bytes) = 0;
    virtual void deviceWriteDynamicIndices(uint32_t offset, const void* data, uint32_t bytes) = 0;
    virtual void deviceDraw(const DrawCall& call) = 0;
    virtual void devicePresent() = 0;

private:
    bool reserveDynamic(uint64_t vertexBytes, uint64_t indexBytes);
    void restoreCallerBuffers(bool vertices, bool indices);

    int m_featureLevel = kFeatureLevel11_0;
    int m_mainWidth = 0, m_mainHeight = 0;
    int m_targetWidth = 0, m_targetHeight = 0;
    KyGfxDisplay* m_currentDisplay = nullptr;
    KyRect m_viewport{0.0f, 0.0f, 1.0f, 1.0f};
    float m_viewportPixels[4] = {0, 0, 0, 0};
    int m_scissorPixels[4] = {0, 0, 0, 0};
    bool m_scissorOn = false;
    bool m_rasterizerDirty = true;
    int m_appliedRasterizer = -1;
    KyGfxCullMode m_cullMode = KyGfxCullMode::Back;
    KyGfxFillMode m_fillMode = KyGfxFillMode::Solid;
    uint32_t m_vertexStride = 0;
    KyVertexBuffer* m_currentVertexBuffer = nullptr;  // not owned
    KyIndexBuffer* m_currentIndexBuffer = nullptr;    // not owned
    bool m_dynamicVertexBound = false;
    bool m_dynamicIndexBound = false;
    uint32_t m_vertexWriteOffset = 0;
    uint32_t m_indexWriteOffset = 0;
    uint32_t m_framePeakVertexUse = 0, m_framePeakIndexUse = 0;
    uint32_t m_peakVertexUse = 0, m_peakIndexUse = 0;
    uint32_t m_skippedDraws = 0;
    bool m_skipLoggedThisFrame = false;
};
