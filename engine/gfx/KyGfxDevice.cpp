/*
 * Tracks target size, viewport, scissor, rasterizer choice and bound buffers on the CPU, and turns
 * calls on the device into calls to its device hooks. Binding a target stores its size and resets
 * the viewport, which is kept in fractions of that size and converted to pixels. Draws first put
 * back the caller's buffers where needed, then flush pending state through applyStates, then hand
 * a DrawCall to deviceDraw. Immediate draws instead copy their data into two dynamic buffers at
 * write offsets that beginScene rewinds and endScene samples for the peak figures.
 */
#include "KyGfxDevice.h"

#include "KyLog.h"

#include "KyPipelineState.h"
#include "KySys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

KyGfxDevice::KyGfxDevice() = default;

int KyGfxDevice::roundPixel(float value) {
    // std::lround rounds half away from zero; clamp first so that a wild
    // fraction cannot overflow the conversion.
    const float limit = 1.0e9f;
    // NaN passes through std::clamp unchanged because its comparisons are false, and lround has no
    // defined result for it, so it is caught first.
    if (std::isnan(value)) return 0;
    // 2.5 gives 3 and -2.5 gives -3. The limit of 1e9 is below the largest 32-bit int, so the cast
    // keeps the value.
    return int(std::lround(std::clamp(value, -limit, limit)));
}

// Wireframe or solid, three cull values and the scissor bit each get a distinct slot: fill 1, cull
// 2, scissor on gives 6 + 4 + 1 = 11, the last of kRasterizerStateCount. The clamps keep an
// out-of-range enum value inside the table.
int KyGfxDevice::rasterizerIndex(KyGfxFillMode fill, KyGfxCullMode cull, bool scissorOn) {
    int f = std::clamp(int(fill), 0, 1);
    int c = std::clamp(int(cull), 0, 2);
    return f * 6 + c * 2 + (scissorOn ? 1 : 0);
}

// --- sizes and targets --------------------------------------------------------

void KyGfxDevice::setMainSize(int width, int height) {
    m_mainWidth = width;
    m_mainHeight = height;
    setTargetSize(width, height);
}

void KyGfxDevice::setTargetSize(int width, int height) {
    m_targetWidth = width;
    m_targetHeight = height;
    // setViewport multiplies by the stored target size, so both members have to be assigned before
    // this call. A viewport set for the previous target is lost here.
    setViewport(KyRect{0.0f, 0.0f, 1.0f, 1.0f});
}

void KyGfxDevice::resize(KyGfxDisplay* display, int width, int height) {
    if (display) return;  // further displays are not created by this device
    if (width <= 0 || height <= 0) return;
    if (width == m_mainWidth && height == m_mainHeight) return;
    // The device resizes first; the recorded sizes change only on success, so they keep matching
    // the real back buffer after a failure.
    if (!deviceResizeMain(width, height)) return;
    m_mainWidth = width;
    m_mainHeight = height;
    setTargetSize(width, height);
}

// A non-null display reports 0 by 0, since only the main one has a recorded size. Either output
// pointer may be null.
void KyGfxDevice::getDisplaySize(KyGfxDisplay* display, int* width, int* height) {
    int w = display ? 0 : m_mainWidth;
    int h = display ? 0 : m_mainHeight;
    if (width) *width = w;
    if (height) *height = h;
}

void KyGfxDevice::getCurrentRenderTargetSize(int* width, int* height) {
    if (width) *width = m_targetWidth;
    if (height) *height = m_targetHeight;
}

bool KyGfxDevice::deviceBindRenderTarget(KyRenderTarget*, int*, int*) { return false; }
bool KyGfxDevice::deviceBindDepthRenderTarget(KyDepthRenderTarget*, int*, int*) { return false; }
bool KyGfxDevice::deviceBindShadowRenderTarget(KyShadowRenderTarget*, int, int*, int*) { return false; }
bool KyGfxDevice::deviceBindFxRenderTarget(KyFxRenderTarget*, int*, int*) { return false; }
bool KyGfxDevice::deviceBindFxRenderTargetWithDepth(KyFxRenderTarget* target, KyDepthRenderTarget*, int* width,
                                                    int* height) {
    return deviceBindFxRenderTarget(target, width, height);
}

void KyGfxDevice::setRenderTarget(const KyGfxSetRenderTargetParams& params) {
    int width = m_mainWidth, height = m_mainHeight;
    if (params.target) {
        // On failure nothing further happens, which keeps the clear below from wiping whichever
        // target is still bound.
        if (!deviceBindRenderTarget(params.target, &width, &height)) return;
    } else {
        deviceBindBackBuffer();
    }
    setTargetSize(width, height);
    bool clearColor = params.colorAction == kKyGfxActionClear;
    bool clearDepth = params.depthAction == kKyGfxActionClear;
    if (clearColor || clearDepth) {
        const KyColor& c = params.clearColor;
        // Scales 0..255 channels to the 0..1 range deviceClear expects: 51 becomes 0.2.
        float rgba[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
        deviceClear(clearColor, rgba, clearDepth, params.clearDepth);
    }
}

// A null target or a failed bind leaves the previous target, size and viewport in place. A
// successful bind always clears colour to white and depth to 1.
void KyGfxDevice::setDepthRenderTarget(KyDepthRenderTarget* target) {
    int width = 0, height = 0;
    if (!target || !deviceBindDepthRenderTarget(target, &width, &height)) return;
    setTargetSize(width, height);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    deviceClear(true, white, true, 1.0f);
}

void KyGfxDevice::setShadowRenderTarget(KyShadowRenderTarget* target, int layer) {
    int width = 0, height = 0;
    if (!target || !deviceBindShadowRenderTarget(target, layer, &width, &height)) return;
    setTargetSize(width, height);
    // No colour is cleared, so the hook gets a null colour pointer and must not read it when its
    // colour flag is false.
    deviceClear(false, nullptr, true, 1.0f);
}

// Unlike the depth and shadow variants this clears nothing, so a caller that needs fresh contents
// calls clear afterwards.
void KyGfxDevice::setFxRenderTarget(KyFxRenderTarget* target) {
    int width = 0, height = 0;
    if (!target || !deviceBindFxRenderTarget(target, &width, &height)) return;
    setTargetSize(width, height);
}

void KyGfxDevice::setFxRenderTargetWithDepth(KyFxRenderTarget* target, KyDepthRenderTarget* depth) {
    int width = 0, height = 0;
    if (!target) return;
    const bool bound = depth ? deviceBindFxRenderTargetWithDepth(target, depth, &width, &height)
                             : deviceBindFxRenderTarget(target, &width, &height);
    if (bound) setTargetSize(width, height);
}

// --- frame ----------------------------------------------------------------------

bool KyGfxDevice::beginScene(KyGfxDisplay* display) {
    m_vertexWriteOffset = 0;
    m_indexWriteOffset = 0;
    m_skipLoggedThisFrame = false;
    // Stored ahead of deviceBindBackBuffer, because that hook binds the back buffer of the current
    // display.
    m_currentDisplay = display;
    deviceBindBackBuffer();
    setTargetSize(m_mainWidth, m_mainHeight);
    return true;
}

bool KyGfxDevice::endScene() {
    // The offsets only grow after beginScene, so here they equal the frame's total use. They must
    // be sampled before the next beginScene sets them to 0.
    m_framePeakVertexUse = std::max(m_framePeakVertexUse, m_vertexWriteOffset);
    m_framePeakIndexUse = std::max(m_framePeakIndexUse, m_indexWriteOffset);
    return true;
}

void KyGfxDevice::present() {
    devicePresent();
    // Reset only after devicePresent, so the hook can still ask getCurrentDisplay what to show.
    m_currentDisplay = nullptr;
}

void KyGfxDevice::clear(uint32_t flags, const KyColor* color, float depth) {
    bool clearColor = (flags & kKyGfxClearColor) != 0;
    bool clearDepth = (flags & kKyGfxClearDepth) != 0;
    if (!clearColor && !clearDepth) return;
    // A null colour clears to transparent black.
    float rgba[4] = {0, 0, 0, 0};
    if (color) {
        rgba[0] = color->r / 255.0f;
        rgba[1] = color->g / 255.0f;
        rgba[2] = color->b / 255.0f;
        rgba[3] = color->a / 255.0f;
    }
    deviceClear(clearColor, rgba, clearDepth, depth);
}

// --- viewport, scissor, rasterizer ----------------------------------------------

void KyGfxDevice::setViewport(const KyRect& rect) {
    m_viewport = rect;
    float w = float(m_targetWidth), h = float(m_targetHeight);
    m_viewportPixels[0] = float(roundPixel(rect.x * w));
    m_viewportPixels[1] = float(roundPixel(rect.y * h));
    m_viewportPixels[2] = float(roundPixel(rect.width * w));
    m_viewportPixels[3] = float(roundPixel(rect.height * h));
    deviceSetViewport(m_viewportPixels[0], m_viewportPixels[1], m_viewportPixels[2], m_viewportPixels[3]);
}

void KyGfxDevice::getViewportPixels(float out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = m_viewportPixels[i];
}

// Null turns the scissor off and leaves the last pixel rect stored. Pixels come from the target
// size at the time of the call, and a target change does not recompute them, so set the scissor
// after the target.
void KyGfxDevice::setScissorRect(const KyRect* rect) {
    bool on = rect != nullptr;
    if (rect) {
        float w = float(m_targetWidth), h = float(m_targetHeight);
        m_scissorPixels[0] = roundPixel(rect->x * w);
        m_scissorPixels[1] = roundPixel(rect->y * h);
        // The right edge is rounded from the unrounded sum, not from the rounded left plus a
        // rounded width. With a 101 pixel target, x 0.5 and width 0.5 give left 51 and right 101.
        m_scissorPixels[2] = roundPixel(rect->x * w + rect->width * w);
        m_scissorPixels[3] = roundPixel(rect->y * h + rect->height * h);
        deviceSetScissor(m_scissorPixels[0], m_scissorPixels[1], m_scissorPixels[2], m_scissorPixels[3]);
    }
    // Only the on/off flag is part of the rasterizer index; moving the rect needs no new
    // rasterizer state.
    if (on != m_scissorOn) {
        m_scissorOn = on;
        m_rasterizerDirty = true;
    }
}

void KyGfxDevice::getScissorPixels(int out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = m_scissorPixels[i];
}

// Only marks the state dirty. The bind waits for applyStates, so several cull, fill and scissor
// changes before a draw cost one bind.
void KyGfxDevice::setCullMode(KyGfxCullMode mode) {
    m_cullMode = mode;
    m_rasterizerDirty = true;
}

void KyGfxDevice::setFillMode(KyGfxFillMode mode) {
    m_fillMode = mode;
    m_rasterizerDirty = true;
}

void KyGfxDevice::applyStates() {
    // The flag starts out true, so the first draw binds a slot even if no mode was ever set.
    if (m_rasterizerDirty) {
        m_appliedRasterizer = rasterizerIndex(m_fillMode, m_cullMode, m_scissorOn);
        deviceApplyRasterizer(m_appliedRasterizer);
        m_rasterizerDirty = false;
    }
    deviceApplyConstants();
}

// --- binding --------------------------------------------------------------------

void KyGfxDevice::setPipelineState(KyPipelineState* state) {
    m_currentPipelineState = state;
    // setVertexBuffer and the immediate draws use this cached stride, so the pipeline state has to
    // be set before them. Without a state the stride is 0.
    m_vertexStride = state ? state->getVertexStride() : 0;
    deviceSetPipelineState(state);
}

void KyGfxDevice::setDepthStencilState(KyDepthStencilState* state) {
    m_currentDepthStencilState = state;
    deviceSetDepthStencilState(state);
}

void KyGfxDevice::setVertexBuffer(KyVertexBuffer* buffer) {
    m_currentVertexBuffer = buffer;
    // The caller's buffer is now the bound one, so restoreCallerBuffers has nothing to put back.
    m_dynamicVertexBound = false;
    deviceBindVertexBuffer(buffer, false, 0, m_vertexStride);
}

void KyGfxDevice::setIndexBuffer(KyIndexBuffer* buffer) {
    m_currentIndexBuffer = buffer;
    m_dynamicIndexBound = false;
    deviceBindIndexBuffer(buffer, false, 0);
}

// Undoes the binding left by an immediate draw, and only when a later draw needs the caller's
// buffer. A run of immediate draws therefore causes no rebinding in between.
void KyGfxDevice::restoreCallerBuffers(bool vertices, bool indices) {
    if (vertices && m_dynamicVertexBound) {
        deviceBindVertexBuffer(m_currentVertexBuffer, false, 0, m_vertexStride);
        m_dynamicVertexBound = false;
    }
    if (indices && m_dynamicIndexBound) {
        deviceBindIndexBuffer(m_currentIndexBuffer, false, 0);
        m_dynamicIndexBound = false;
    }
}

// --- draws ----------------------------------------------------------------------

static uint32_t clampCount(uint64_t count) { return count > 0xffffffffull ? 0xffffffffu : uint32_t(count); }

void KyGfxDevice::drawPrimitive(KyGfxPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    // A non-indexed draw reads no indices, so a dynamic index buffer may stay bound; its flag
    // remains set for the next indexed draw.
    restoreCallerBuffers(true, false);
    applyStates();
    DrawCall call;
    call.kind = DrawKind::Draw;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.start = startVertex;
    // A count beyond 32 bits saturates at 0xffffffff instead of wrapping round to a small number.
    call.elementCount = clampCount(vertexCountFor(type, primitiveCount));
    deviceDraw(call);
    addDrawStats(primitiveCount);
}

void KyGfxDevice::drawIndexedPrimitive(KyGfxPrimitiveType type, uint32_t startIndex, uint32_t primitiveCount) {
    restoreCallerBuffers(true, true);
    applyStates();
    DrawCall call;
    call.kind = DrawKind::DrawIndexed;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.start = startIndex;
    call.elementCount = clampCount(vertexCountFor(type, primitiveCount));
    deviceDraw(call);
    addDrawStats(primitiveCount);
}

void KyGfxDevice::drawIndexedPrimitiveWithVertexColors(KyGfxPrimitiveType type, uint32_t startIndex,
                                                       uint32_t primitiveCount, KyVertexBuffer* colors) {
    restoreCallerBuffers(true, true);
    applyStates();
    DrawCall call;
    call.kind = DrawKind::DrawIndexedWithColors;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.start = startIndex;
    call.elementCount = clampCount(vertexCountFor(type, primitiveCount));
    // Passed for this draw only and not remembered in the device's tracked bindings.
    call.colors = colors;
    deviceDraw(call);
    addDrawStats(primitiveCount);
}

// Only tests for room; the callers advance the offsets after drawing. Both parts must fit or
// neither is used. At vertex offset 4194000, 304 bytes just fit and 305 are refused.
bool KyGfxDevice::reserveDynamic(uint64_t vertexBytes, uint64_t indexBytes) {
    bool fits = m_vertexWriteOffset + vertexBytes <= kDynamicVertexBytes &&
                m_indexWriteOffset + indexBytes <= kDynamicIndexBytes;
    if (fits) return true;
    ++m_skippedDraws;
    if (!m_skipLoggedThisFrame) {
        m_skipLoggedThisFrame = true;
        const char* format =
            "Gfx: immediate draw skipped: %llu vertex bytes at %u, %llu index bytes at %u do not fit\n";
        kyLog(format, (unsigned long long)vertexBytes, m_vertexWriteOffset, (unsigned long long)indexBytes,
              m_indexWriteOffset);
    }
    return false;
}

void KyGfxDevice::drawPrimitiveUP(KyGfxPrimitiveType type, uint32_t primitiveCount, const void* vertices) {
    uint64_t vertexCount = vertexCountFor(type, primitiveCount);
    uint64_t bytes = vertexCount * m_vertexStride;
    // Returns without counting a skipped draw, as that counter is for lack of space.
    if (bytes > 0 && !vertices) return;
    // Tested before any device call, so a skipped draw leaves bindings and pending state as they
    // were.
    if (!reserveDynamic(bytes, 0)) return;
    applyStates();
    // The narrowing is lossless, since reserveDynamic has limited bytes to kDynamicVertexBytes.
    deviceWriteDynamicVertices(m_vertexWriteOffset, vertices, uint32_t(bytes));
    deviceBindVertexBuffer(nullptr, true, m_vertexWriteOffset, m_vertexStride);
    DrawCall call;
    call.kind = DrawKind::DrawUP;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.elementCount = uint32_t(vertexCount);
    call.vertexCount = uint32_t(vertexCount);
    call.vertices = vertices;
    call.vertexBytes = uint32_t(bytes);
    deviceDraw(call);
    // Moved only now because the write and the bind above must use the same offset. A draw of 6
    // vertices with stride 24 at offset 0 puts the next one at 144.
    m_vertexWriteOffset += uint32_t(bytes);
    // m_currentVertexBuffer still holds the caller's buffer, which the next non-immediate draw
    // binds again because of this flag.
    m_dynamicVertexBound = true;
    addDrawStats(primitiveCount);
}

void KyGfxDevice::drawIndexedPrimitiveUP(KyGfxPrimitiveType type, uint32_t vertexCount, uint32_t primitiveCount,
                                         const uint16_t* indices, const void* vertices) {
    uint64_t indexCount = vertexCountFor(type, primitiveCount);
    uint64_t vertexBytes = uint64_t(vertexCount) * m_vertexStride;
    // Indices are 16 bits wide, so 6 of them take 12 bytes.
    uint64_t indexBytes = indexCount * 2;
    if ((vertexBytes > 0 && !vertices) || (indexBytes > 0 && !indices)) return;
    if (!reserveDynamic(vertexBytes, indexBytes)) return;
    applyStates();
    deviceWriteDynamicVertices(m_vertexWriteOffset, vertices, uint32_t(vertexBytes));
    deviceWriteDynamicIndices(m_indexWriteOffset, indices, uint32_t(indexBytes));
    // Binding at the write offset makes this draw's first vertex number 0, so the caller's indices
    // are copied without adjustment.
    deviceBindVertexBuffer(nullptr, true, m_vertexWriteOffset, m_vertexStride);
    deviceBindIndexBuffer(nullptr, true, m_indexWriteOffset);
    DrawCall call;
    call.kind = DrawKind::DrawIndexedUP;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.elementCount = uint32_t(indexCount);
    call.vertexCount = vertexCount;
    call.vertices = vertices;
    call.vertexBytes = uint32_t(vertexBytes);
    call.indices = indices;
    call.indexBytes = uint32_t(indexBytes);
    deviceDraw(call);
    m_vertexWriteOffset += uint32_t(vertexBytes);
    m_indexWriteOffset += uint32_t(indexBytes);
    m_dynamicVertexBound = true;
    m_dynamicIndexBound = true;
    addDrawStats(primitiveCount);
}

// --- statistics -----------------------------------------------------------------

void KyGfxDevice::resetStats() {
    KyGfx::resetStats();
    // The frame peaks hold the largest use since the last reset. They are folded into the
    // long-term peaks before being zeroed, or they would be lost.
    m_peakVertexUse = std::max(m_peakVertexUse, m_framePeakVertexUse);
    m_peakIndexUse = std::max(m_peakIndexUse, m_framePeakIndexUse);
    m_framePeakVertexUse = 0;
    m_framePeakIndexUse = 0;
}

size_t KyGfxDevice::formatDevStats(char* text, size_t size) {
    size_t used = KyGfx::formatDevStats(text, size);
    // Needs room for at least one character and the terminator; this also covers a size of 0,
    // where size - 1 below would wrap.
    if (used + 1 >= size) return used;
    // Bytes are shown in whole K, rounded down: 4194304 prints as 4096K and 1000 as 0K. The max
    // column takes in the current peak only at the next resetStats.
    int n = snprintf(text + used, size - used,
                     "DVB: size-%dK max-%dK cur-%dK\n"
                     "DIB: size-%dK max-%dK cur-%dK\n",
                     int(kDynamicVertexBytes >> 10), int(m_peakVertexUse >> 10), int(m_framePeakVertexUse >> 10),
                     int(kDynamicIndexBytes >> 10), int(m_peakIndexUse >> 10), int(m_framePeakIndexUse >> 10));
    if (n < 0) return used;
    // snprintf returns the length it wanted, not what it stored. With used 100, size 128 and n 60
    // the text was cut, and the result is 127 rather than 160.
    return std::min(used + size_t(n), size - 1);
}
