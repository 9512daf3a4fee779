#pragma once
// The recording device: no GPU, every call logged by name, every draw recorded
// with its type, counts, the state bound at the time and copies of the vertex
// and index bytes it consumed. It answers sizes and capabilities as the OpenGL
// device does (display size and feature level are settable), so drawing code
// can be tested headless against it.
#include "KyGfxDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

class KyGfxSharedObjects;
class KyNullRenderTarget;
class KyNullSharedObjects;

class KyNullGfx : public KyGfxDevice {
public:
    static constexpr const char* kComponentName = "KyNullGfx";

    // One recorded draw. Pointers are identities only and are not owned.
    struct Draw {
        DrawKind kind = DrawKind::Draw;
        KyGfxPrimitiveType type = KyGfxPrimitiveType::TriangleList;
        uint32_t primitiveCount = 0;
        uint32_t start = 0;
        uint32_t elementCount = 0;  // vertices or indices consumed
        uint32_t vertexCount = 0;   // vertices copied by UP draws
        KyPipelineState* pipelineState = nullptr;
        KyDepthStencilState* depthStencilState = nullptr;
        // Stream 0 and the index buffer as bound at the draw; null together
        // with the dynamic flag means the device's dynamic buffer.
        KyVertexBuffer* vertexBuffer = nullptr;
        bool dynamicVertices = false;
        uint32_t vertexOffset = 0;
        uint32_t vertexStride = 0;
        KyIndexBuffer* indexBuffer = nullptr;
        bool dynamicIndices = false;
        uint32_t indexOffset = 0;
        KyVertexBuffer* colorBuffer = nullptr;
        KyBaseTexture* textures[kTextureSlotCount] = {};
        KyShadowRenderTarget* shadowTextures[kTextureSlotCount] = {};
        int rasterizerIndex = -1;
        bool scissorOn = false;
        int scissor[4] = {0, 0, 0, 0};
        float viewport[4] = {0, 0, 0, 0};
        int targetWidth = 0, targetHeight = 0;
        // Copies of what the draw read: the UP data, or the bound buffers'
        // CPU contents over the consumed range.
        std::vector<uint8_t> vertexData;
        std::vector<uint16_t> indexData;
        // The current program's constant buffers as the draw saw them, per
        // stage (0 vertex, 1 pixel), and the masks of the buffers uploaded
        // just before it.
        std::vector<std::vector<uint8_t>> constants[2];
        uint32_t uploadedBuffers[2] = {0, 0};
    };

    static KyNullGfx* create() { return new KyNullGfx(); }
    static KyNullGfx* instance() { return dynamic_cast<KyNullGfx*>(KyGfx::instance()); }
    const char* getComponentName() const override { return kComponentName; }

    KyNullGfx();
    ~KyNullGfx() override;

    // Without a window the display keeps its configured size.
    bool init(void* window, uint64_t secondValue = 0) override;
    void release() override;
    // Size reported for the main display (default 1920 × 1080).
    void setDisplaySize(int width, int height) { setMainSize(width, height); }
    // The caches of shared programs, stages and state objects.
    KyGfxSharedObjects& getSharedObjects();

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
    void setScissorRect(const KyRect* rect) override;
    void setVertexBuffer(KyVertexBuffer* buffer) override;
    void setIndexBuffer(KyIndexBuffer* buffer) override;
    void setCullMode(KyGfxCullMode mode) override;
    void setFillMode(KyGfxFillMode mode) override;
    void setClipPlane(const KyVector4& plane) override;
    void copyRenderTarget(KyRenderTarget* destination, KyRenderTarget* source, bool copyColor,
                          bool copyDepth) override;
    bool beginScene(KyGfxDisplay* display) override;
    bool endScene() override;
    void preSubmitFrame() override;
    void acquireThreadOwnership() override;
    void releaseThreadOwnership() override;

    // --- recording -----------------------------------------------------------
    const std::vector<Draw>& getDraws() const { return m_draws; }
    // Operation names in call order ("setViewport", "drawPrimitiveUP", …).
    const std::vector<const char*>& getCalls() const { return m_calls; }
    size_t countCalls(const char* name) const;
    // Rasterizer cache slots created so far (each once, on first use).
    int getRasterizerStatesCreated() const { return m_rasterizerStatesCreated; }
    int getPresentCount() const { return m_presentCount; }
    int getClearCount() const { return m_clearCount; }
    void clearRecording();

protected:
    bool deviceBindRenderTarget(KyRenderTarget* target, int* width, int* height) override;
    bool deviceBindDepthRenderTarget(KyDepthRenderTarget* target, int* width, int* height) override;
    bool deviceBindShadowRenderTarget(KyShadowRenderTarget* target, int layer, int* width, int* height) override;
    bool deviceBindFxRenderTarget(KyFxRenderTarget* target, int* width, int* height) override;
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
    void record(const char* name) { m_calls.push_back(name); }

    std::unique_ptr<KyNullSharedObjects> m_shared;
    uint32_t m_uploadedBuffers[2] = {0, 0};
    std::vector<Draw> m_draws;
    std::vector<const char*> m_calls;
    bool m_rasterizerCreated[kRasterizerStateCount] = {};
    int m_rasterizerStatesCreated = 0;
    int m_presentCount = 0;
    int m_clearCount = 0;
    KyNullRenderTarget* m_boundColorTarget = nullptr;  // the bound colour target, null for others
    KyBaseTexture* m_textures[kTextureSlotCount] = {};
    KyShadowRenderTarget* m_shadowTextures[kTextureSlotCount] = {};
    KyVertexBuffer* m_boundVertexBuffer = nullptr;
    uint32_t m_boundVertexOffset = 0;
    uint32_t m_boundVertexStride = 0;
    bool m_boundDynamicVertices = false;
    KyIndexBuffer* m_boundIndexBuffer = nullptr;
    uint32_t m_boundIndexOffset = 0;
    bool m_boundDynamicIndices = false;
};
