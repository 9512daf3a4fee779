/*
 * Stands in for a graphics device without drawing anything: creation calls return recording
 * objects, and calls are logged by name. The bind hooks keep the current buffers and targets in
 * members, and deviceApplyConstants notes which constant buffers were dirty. deviceDraw then
 * gathers this state into one Draw, with copies of the constants, vertices and indices it can
 * reach. A Draw therefore describes whatever the hooks left behind before it, so bindings and
 * constants have to be applied first.
 */
#include "KyNullGfx.h"

#include "KyDxgiFormat.h"
#include "KyNullCubeTexture.h"
#include "KyNullDepthRenderTarget.h"
#include "KyNullFxRenderTarget.h"
#include "KyNullIndexBuffer.h"
#include "KyNullRenderTarget.h"
#include "KyNullShadowRenderTarget.h"
#include "KyNullSharedObjects.h"
#include "KyNullTexture.h"
#include "KyNullVertexBuffer.h"
#include "KyPipelineState.h"
#include "KyShader.h"
#include "KyShaderProgram.h"
#include "KyTextureRecord.h"

#include <algorithm>
#include <cstring>

// There is no window to take a size from, so the main size starts at 1920 × 1080, and init leaves
// it alone.
KyNullGfx::KyNullGfx() : m_shared(std::make_unique<KyNullSharedObjects>()) { setMainSize(1920, 1080); }

KyGfxSharedObjects& KyNullGfx::getSharedObjects() { return *m_shared; }

KyNullGfx::~KyNullGfx() = default;

bool KyNullGfx::init(void*, uint64_t) {
    record("init");
    return true;
}

void KyNullGfx::release() { record("release"); }

// Programs, declarations and shared states are not modelled yet and answer null.
KyRenderTarget* KyNullGfx::createRenderTarget(int width, int height) {
    record("createRenderTarget");
    return new KyNullRenderTarget(width, height, getFeatureLevel() >= kFeatureLevel10_0);
}

KyDepthRenderTarget* KyNullGfx::createDepthRenderTarget(int width, int height) {
    record("createDepthRenderTarget");
    return new KyNullDepthRenderTarget(width, height);
}

KyShadowRenderTarget* KyNullGfx::createShadowRenderTarget(int width, int height, int layers) {
    record("createShadowRenderTarget");
    return new KyNullShadowRenderTarget(width, height, layers);
}

KyFxRenderTarget* KyNullGfx::createFxRenderTarget(int width, int height, KyGfxFormat format) {
    record("createFxRenderTarget");
    return new KyNullFxRenderTarget(width, height, format);
}

KyTexture* KyNullGfx::createTexture(int width, int height, uint32_t, KyGfxFormat format,
                                    const KyTextureParams& params) {
    record("createTexture");
    // The level count is derived from the size and the sampling parameters; the unnamed argument
    // has no effect here.
    return new KyNullTexture(width, height, KyTextureRecord::levelsFor(width, height, params),
                             KyDxgiFormat::fromGfxFormat(format), params);
}

KyTexture* KyNullGfx::loadTexture(KyBinaryDataReader& reader, int skipLevels) {
    record("loadTexture");
    return KyNullTexture::load(reader, skipLevels);
}

KyCubeTexture* KyNullGfx::loadCubeTexture(KyBinaryDataReader& reader, int skipLevels) {
    record("loadCubeTexture");
    // Below feature level 10.0 the cube keeps a single level whatever its record holds, and it
    // remembers that choice for a later reload.
    return KyNullCubeTexture::load(reader, skipLevels, getFeatureLevel() < kFeatureLevel10_0);
}

// Programs, declarations and state objects are shared through the caches; the
// stages' code is not read.
KyShaderProgram* KyNullGfx::loadShaderProgram(KyBinaryDataReader& reader) {
    record("loadShaderProgram");
    return m_shared->loadShaderProgram(reader);
}

KyVertexDeclaration* KyNullGfx::createVertexDeclaration(const KyVertexDeclarationParams& params,
                                                        KyShaderProgram* program) {
    record("createVertexDeclaration");
    return m_shared->createVertexDeclaration(params, program);
}

KyPipelineState* KyNullGfx::createPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                                const KyPipelineStateParams& params) {
    record("createPipelineState");
    return m_shared->createPipelineState(program, declaration, params);
}

KyDepthStencilState* KyNullGfx::createDepthStencilState(const KyDepthStencilStateParams& params) {
    record("createDepthStencilState");
    return m_shared->createDepthStencilState(params);
}

KyVertexBuffer* KyNullGfx::createVertexBuffer(uint32_t sizeBytes, uint32_t flags) {
    record("createVertexBuffer");
    return new KyNullVertexBuffer(sizeBytes, (flags & kKyGfxBufferDynamic) != 0);
}

KyIndexBuffer* KyNullGfx::createIndexBuffer(uint32_t indexCount, uint32_t flags) {
    record("createIndexBuffer");
    return new KyNullIndexBuffer(indexCount, (flags & kKyGfxBufferDynamic) != 0);
}

void KyNullGfx::setTexture(int slot, KyBaseTexture* texture) {
    record("setTexture");
    // A slot out of range is still logged as a call but changes no binding.
    if (slot >= 0 && slot < kTextureSlotCount) m_textures[slot] = texture;
}

void KyNullGfx::copyRenderTarget(KyRenderTarget* destination, KyRenderTarget* source, bool copyColor, bool) {
    record("copyRenderTarget");
    auto* to = dynamic_cast<KyNullRenderTarget*>(destination);
    auto* from = dynamic_cast<KyNullRenderTarget*>(source);
    // No pixels exist to copy, so the clear colour stands for the target's contents. The casts
    // give null for a null target or one of another class, and then nothing is copied.
    if (copyColor && to && from) to->setClearColor(from->getClearColor());
}

// One record per call, null rectangles included (the scissor hook runs only
// for a rectangle).
void KyNullGfx::setScissorRect(const KyRect* rect) {
    record("setScissorRect");
    KyGfxDevice::setScissorRect(rect);
}

void KyNullGfx::setVertexBuffer(KyVertexBuffer* buffer) {
    record("setVertexBuffer");
    KyGfxDevice::setVertexBuffer(buffer);
}

void KyNullGfx::setIndexBuffer(KyIndexBuffer* buffer) {
    record("setIndexBuffer");
    KyGfxDevice::setIndexBuffer(buffer);
}

void KyNullGfx::setCullMode(KyGfxCullMode mode) {
    record("setCullMode");
    KyGfxDevice::setCullMode(mode);
}

void KyNullGfx::setFillMode(KyGfxFillMode mode) {
    record("setFillMode");
    KyGfxDevice::setFillMode(mode);
}

void KyNullGfx::setClipPlane(const KyVector4& plane) {
    record("setClipPlane");
    KyGfxDevice::setClipPlane(plane);
}

bool KyNullGfx::deviceBindRenderTarget(KyRenderTarget* target, int* width, int* height) {
    record("bindRenderTarget");
    // Remembered so that deviceClear can store its colour in this target. The other bind hooks
    // reset it to null; otherwise a later clear would change the colour of a target that is no
    // longer bound.
    m_boundColorTarget = dynamic_cast<KyNullRenderTarget*>(target);
    *width = target->getWidth();
    *height = target->getHeight();
    return true;
}

bool KyNullGfx::deviceBindDepthRenderTarget(KyDepthRenderTarget* target, int* width, int* height) {
    record("bindDepthRenderTarget");
    m_boundColorTarget = nullptr;
    *width = target->getWidth();
    *height = target->getHeight();
    return true;
}

bool KyNullGfx::deviceBindShadowRenderTarget(KyShadowRenderTarget* target, int layer, int* width, int* height) {
    // Checked before anything is recorded, so a refused bind leaves neither a log entry nor a
    // changed target. With 4 layers, 0 to 3 are accepted.
    if (layer < 0 || layer >= target->getLayerCount()) return false;
    record("bindShadowRenderTarget");
    m_boundColorTarget = nullptr;
    *width = target->getWidth();
    *height = target->getHeight();
    return true;
}

// A target whose format has no device format is not bindable, as on the GL device.
bool KyNullGfx::deviceBindFxRenderTarget(KyFxRenderTarget* target, int* width, int* height) {
    if (KyDxgiFormat::fromGfxFormat(target->getFormat()) == KyDxgiFormat::Unknown) return false;
    record("bindFxRenderTarget");
    m_boundColorTarget = nullptr;
    *width = target->getWidth();
    *height = target->getHeight();
    return true;
}

void KyNullGfx::setShadowTexture(int slot, KyShadowRenderTarget* target) {
    record("setShadowTexture");
    if (slot >= 0 && slot < kTextureSlotCount) m_shadowTextures[slot] = target;
}

bool KyNullGfx::beginScene(KyGfxDisplay* display) {
    record("beginScene");
    return KyGfxDevice::beginScene(display);
}

bool KyNullGfx::endScene() {
    record("endScene");
    return KyGfxDevice::endScene();
}

void KyNullGfx::preSubmitFrame() { record("preSubmitFrame"); }
void KyNullGfx::acquireThreadOwnership() { record("acquireThreadOwnership"); }
void KyNullGfx::releaseThreadOwnership() { record("releaseThreadOwnership"); }

// Compares the text and not the addresses, since equal string literals need not share one.
size_t KyNullGfx::countCalls(const char* name) const {
    return size_t(std::count_if(m_calls.begin(), m_calls.end(),
                                [name](const char* call) { return strcmp(call, name) == 0; }));
}

// Bindings and the set of rasterizer states already created survive, so m_rasterizerStatesCreated
// goes on counting across recordings.
void KyNullGfx::clearRecording() {
    m_draws.clear();
    m_calls.clear();
    m_presentCount = 0;
    m_clearCount = 0;
}

// --- device hooks -----------------------------------------------------------------

bool KyNullGfx::deviceResizeMain(int, int) {
    record("resize");
    return true;
}

void KyNullGfx::deviceBindBackBuffer() {
    record("bindBackBuffer");
    m_boundColorTarget = nullptr;
}

void KyNullGfx::deviceClear(bool color, const float* rgba, bool, float) {
    record("clear");
    if (color && rgba && m_boundColorTarget) {
        // Clamps to 0..1 before scaling, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5 =
        // 128, and 1.2 gives 255.
        auto byte = [](float v) { return uint8_t(v <= 0.0f ? 0 : v >= 1.0f ? 255 : int(v * 255.0f + 0.5f)); };
        m_boundColorTarget->setClearColor(KyColor(byte(rgba[0]), byte(rgba[1]), byte(rgba[2]), byte(rgba[3])));
    }
    ++m_clearCount;
}

void KyNullGfx::deviceSetViewport(float, float, float, float) { record("setViewport"); }
// Not logged, as setScissorRect has already made the record; the rectangle reaches a Draw through
// getScissorPixels.
void KyNullGfx::deviceSetScissor(int, int, int, int) {}

// Counts each index on its first use only: applying 3, 3 and 5 adds two states. An index out of
// range is ignored.
void KyNullGfx::deviceApplyRasterizer(int index) {
    if (index >= 0 && index < kRasterizerStateCount && !m_rasterizerCreated[index]) {
        m_rasterizerCreated[index] = true;
        ++m_rasterizerStatesCreated;
    }
}

// The uploads a device would make: every dirty buffer of the current program.
void KyNullGfx::deviceApplyConstants() {
    // Reset before the early return, so that a draw without a program does not report the uploads
    // of an earlier one.
    m_uploadedBuffers[0] = m_uploadedBuffers[1] = 0;
    KyPipelineState* state = getPipelineState();
    KyShaderProgram* program = state ? state->getProgram() : nullptr;
    if (!program) return;
    for (uint32_t stage = 0; stage < 2; ++stage) {
        if (KyShader* shader = program->getShader(stage)) {
            // The mask must be read before it is cleared. If no constants change between two
            // draws, the second one reports 0 for this stage.
            m_uploadedBuffers[stage] = shader->getDirtyMask();
            shader->clearDirtyMask();
        }
    }
}

void KyNullGfx::deviceSetPipelineState(KyPipelineState*) { record("setPipelineState"); }
void KyNullGfx::deviceSetDepthStencilState(KyDepthStencilState*) { record("setDepthStencilState"); }

void KyNullGfx::deviceBindVertexBuffer(KyVertexBuffer* buffer, bool dynamic, uint32_t offset, uint32_t stride) {
    m_boundVertexBuffer = buffer;
    m_boundDynamicVertices = dynamic;
    m_boundVertexOffset = offset;
    m_boundVertexStride = stride;
}

void KyNullGfx::deviceBindIndexBuffer(KyIndexBuffer* buffer, bool dynamic, uint32_t offset) {
    m_boundIndexBuffer = buffer;
    m_boundDynamicIndices = dynamic;
    m_boundIndexOffset = offset;
}

// Dynamic data is not kept, so a Draw that reads from the dynamic buffers has dynamicVertices or
// dynamicIndices set and the matching data left empty.
void KyNullGfx::deviceWriteDynamicVertices(uint32_t, const void*, uint32_t) {}
void KyNullGfx::deviceWriteDynamicIndices(uint32_t, const void*, uint32_t) {}

// These strings are what countCalls has to be given to count draws of one kind; the final return
// serves values outside the enum.
static const char* drawName(KyGfxDevice::DrawKind kind) {
    switch (kind) {
    case KyGfxDevice::DrawKind::Draw: return "drawPrimitive";
    case KyGfxDevice::DrawKind::DrawIndexed: return "drawIndexedPrimitive";
    case KyGfxDevice::DrawKind::DrawIndexedWithColors: return "drawIndexedPrimitiveWithVertexColors";
    case KyGfxDevice::DrawKind::DrawUP: return "drawPrimitiveUP";
    case KyGfxDevice::DrawKind::DrawIndexedUP: return "drawIndexedPrimitiveUP";
    }
    return "draw";
}

// Copies `count` elements of `size` bytes from `first` out of a buffer's bytes,
// clamped to what the buffer holds.
static void copyRange(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes, uint64_t first, uint64_t count,
                      uint64_t size) {
    // Clamping both ends keeps the range valid. For 100 bytes, first 2, count 10 and size 16,
    // begin is 32 and end is min(192, 100) = 100, so 68 bytes are copied. A start past the end
    // gives an empty result.
    uint64_t begin = std::min<uint64_t>(first * size, bytes.size());
    uint64_t end = std::min<uint64_t>((first + count) * size, bytes.size());
    out.assign(bytes.begin() + begin, bytes.begin() + end);
}

void KyNullGfx::deviceDraw(const DrawCall& call) {
    record(drawName(call.kind));
    // The UP kinds bring their data in the call itself, so it is taken from there and not from the
    // bound buffers. DrawIndexedWithColors counts as indexed but reads its vertices and indices
    // from buffers.
    bool upVertices = call.kind == DrawKind::DrawUP || call.kind == DrawKind::DrawIndexedUP;
    bool upIndices = call.kind == DrawKind::DrawIndexedUP;
    bool indexed = call.kind != DrawKind::Draw && call.kind != DrawKind::DrawUP;

    Draw draw;
    draw.kind = call.kind;
    draw.type = call.type;
    draw.primitiveCount = call.primitiveCount;
    draw.start = call.start;
    draw.elementCount = call.elementCount;
    draw.vertexCount = call.vertexCount;
    draw.pipelineState = getPipelineState();
    draw.depthStencilState = getDepthStencilState();
    // The pointer is null for dynamic vertices, so a reader has to look at dynamicVertices to tell
    // that case from no buffer being bound.
    draw.vertexBuffer = m_boundDynamicVertices ? nullptr : m_boundVertexBuffer;
    draw.dynamicVertices = m_boundDynamicVertices;
    draw.vertexOffset = m_boundVertexOffset;
    draw.vertexStride = m_boundVertexStride;
    // Index state is blanked for kinds that use no indices, because an earlier draw may have left
    // an index buffer bound.
    draw.indexBuffer = indexed && !m_boundDynamicIndices ? m_boundIndexBuffer : nullptr;
    draw.dynamicIndices = indexed && m_boundDynamicIndices;
    draw.indexOffset = indexed ? m_boundIndexOffset : 0;
    draw.colorBuffer = call.colors;
    std::copy(std::begin(m_textures), std::end(m_textures), draw.textures);
    std::copy(std::begin(m_shadowTextures), std::end(m_shadowTextures), draw.shadowTextures);
    draw.rasterizerIndex = getAppliedRasterizerIndex();
    // The lowest bit of the index means scissoring: 5 is on, 4 is off. The sign test is needed
    // because -1 & 1 is 1, which would read as on.
    draw.scissorOn = draw.rasterizerIndex >= 0 && (draw.rasterizerIndex & 1) != 0;
    getScissorPixels(draw.scissor);
    getViewportPixels(draw.viewport);
    getCurrentRenderTargetSize(&draw.targetWidth, &draw.targetHeight);
    if (KyShaderProgram* program = draw.pipelineState ? draw.pipelineState->getProgram() : nullptr) {
        for (uint32_t stage = 0; stage < 2; ++stage) {
            KyShader* shader = program->getShader(stage);
            for (int i = 0; shader && i < shader->getBufferCount(); ++i) {
                const uint8_t* data = shader->getBufferData(i);
                // Copies the bytes, so constants changed for a later draw do not alter this
                // record. A stage without a shader ends the loop at once and keeps an empty list.
                draw.constants[stage].emplace_back(data, data + shader->getBufferSize(i));
            }
            draw.uploadedBuffers[stage] = m_uploadedBuffers[stage];
        }
    }

    if (upVertices) {
        const uint8_t* v = static_cast<const uint8_t*>(call.vertices);
        if (v) draw.vertexData.assign(v, v + call.vertexBytes);
    }
    if (upIndices) {
        // The byte count is halved because indices are 16 bits wide: 12 bytes make 6 indices.
        if (call.indices) draw.indexData.assign(call.indices, call.indices + call.indexBytes / 2);
    } else if (indexed && !m_boundDynamicIndices) {
        // The cast gives null when no buffer is bound or it is of another class, and the index
        // data then stays empty.
        if (auto* ib = dynamic_cast<KyNullIndexBuffer*>(m_boundIndexBuffer)) {
            std::vector<uint8_t> raw;
            copyRange(raw, ib->getBytes(), call.start, call.elementCount, 2);
            draw.indexData.resize(raw.size() / 2);
            // An empty vector may return a null data pointer, which memcpy must not be given.
            if (!raw.empty()) memcpy(draw.indexData.data(), raw.data(), draw.indexData.size() * 2);
        }
    }
    // Has to follow the index step, since the indices gathered there decide how many vertices are
    // copied.
    if (!upVertices && !m_boundDynamicVertices) {
        if (auto* vb = dynamic_cast<KyNullVertexBuffer*>(m_boundVertexBuffer)) {
            if (indexed) {
                uint32_t highest = 0;
                for (uint16_t index : draw.indexData) highest = std::max<uint32_t>(highest, index);
                // Copying starts at vertex 0, so the recorded indices address the copied vertices
                // directly. Indices 0, 2 and 5 need 6 vertices, or 96 bytes at a stride of 16.
                // Without the empty test, a draw with no recorded indices would still copy one
                // vertex.
                uint64_t count = draw.indexData.empty() ? 0 : uint64_t(highest) + 1;
                copyRange(draw.vertexData, vb->getBytes(), 0, count, draw.vertexStride);
            } else {
                // Here the copy begins at the draw's first vertex, so the vertex at position
                // call.start becomes the first one in vertexData.
                copyRange(draw.vertexData, vb->getBytes(), call.start, call.elementCount, draw.vertexStride);
            }
        }
    }
    m_draws.push_back(std::move(draw));
}

void KyNullGfx::devicePresent() {
    record("present");
    ++m_presentCount;
}
