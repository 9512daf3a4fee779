// The UI effect members of KyGameGfxUtil: grey-scale, glitch and AR quads
// queued with the current 2D transform, the AR outlined boxes, and the
// full-screen lines effect. Queueing runs on the main thread; the callbacks
// on the drawing thread read only their command data and the component's
// materials and textures, which live from init to release.
#include "KyGameGfxUtil.h"

#include "KyArray.h"
#include "KyBoxOutline.h"
#include "KyDrawGeometry.h"
#include "KyGfx.h"
#include "KyGfxComposer.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxUtil.h"
#include "KyMatrix.h"
#include "KyPipelineState.h"
#include "KyPostProcess.h"
#include "KyRenderTarget.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyTriangulate.h"

#include <cstring>

namespace {
using Handles = KyGameGfxUtil::UiHandles;

// What every UI effect callback sets first.
struct KyGameGfxUiHead {
    // Points into the component's m_ui table and is followed on the drawing thread, so the
    // component must outlive the queued commands that hold it.
    const Handles* handles;
    KyMatrix transform;
    KyColor color;
    // Serves twice: as the z of the vertices and as the depth handed to the sorter.
    float depth;
    bool ar;  // the AR set: screen size, lines height and lines texture
};

// One block for the four quad draws, which all queue it through gameGfxQueueQuad. It is copied
// byte for byte into command memory, so its members must stay trivially copyable: plain values and
// raw pointers, no owning types.
struct KyGameGfxQuadData {
    KyGameGfxUiHead head;
    KyTexture* tex0;
    KyTexture* tex1;           // bound only when not null
    KyTexture* glitchTexture;  // bound only with glitchOn
    float glitchCoord;
    bool glitchOn;
    KyDrawXyzUv v[4];
};

// Followed by `count` points of two floats.
struct KyGameGfxOutlineData {
    KyGameGfxUiHead head;
    KyTexture* inside;
    KyTexture* outside;
    KyVector2 border;
    // Also tells the callback how many float pairs lie behind the struct, so it must match what
    // the queueing side copied there.
    int32_t count;
};

// Copies the fixed part of a command out of the queue's raw bytes into a real object. T must be
// trivially copyable. Points stored behind the struct are not included; the outline and fill
// callbacks read those from `data` itself, starting at the struct's size.
template <typename T>
T gameGfxRead(void* data) {
    T d;
    std::memcpy(static_cast<void*>(&d), data, sizeof(T));
    return d;
}

// A sampler of −1 means the program lacks that name, and the bind is skipped, which lets one
// callback serve programs with different inputs. The device itself is not checked, so callers must
// have found it first.
void gameGfxBind(int sampler, KyBaseTexture* texture) {
    if (sampler >= 0) KyGfx::instance()->setTexture(sampler, texture);
}

// Sets the head's constants on its program; null without a device.
KyShaderProgram* gameGfxUiSetup(const KyGameGfxUiHead& head) {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx || !head.handles || !head.handles->material) return nullptr;
    KyShaderProgram* program = head.handles->material->getProgram();
    const Handles& h = *head.handles;
    program->setConstantMatrix(h.transform, head.transform);
    program->setConstantColor4(h.color, head.color);
    // Grey-scale and glitch draws end here; the inputs below belong to the AR program.
    if (!head.ar) return program;
    int width = 0, height = 0;
    // Asked while drawing, because the target bound now may not be the one that was bound when the
    // draw was queued.
    gfx->getCurrentRenderTargetSize(&width, &height);
    program->setConstantFloat2(h.screenSize, float(width), float(height));
    const KyGameGfxUtil* util = KyGameGfxUtil::instance();
    KyTexture* lines = util ? util->getARLinesTexture() : nullptr;
    program->setConstantFloat(h.linesHeight, lines ? float(lines->getHeight()) : 0.0f);
    gameGfxBind(h.linesTexture, lines);
    return program;
}

void gameGfxQuadCallback(void* data) {
    const auto d = gameGfxRead<KyGameGfxQuadData>(data);
    KyShaderProgram* program = gameGfxUiSetup(d.head);
    if (!program) return;
    const Handles& h = *d.head.handles;
    gameGfxBind(h.tex0, d.tex0);
    if (d.tex1) gameGfxBind(h.tex1, d.tex1);
    // Decided by the flag and not by the texture pointer, so a glitch draw handed a null glitch
    // texture still sets its coordinate.
    if (d.glitchOn) {
        gameGfxBind(h.glitchTexture, d.glitchTexture);
        program->setConstantFloat(h.glitchCoord, d.glitchCoord);
    }
    KyGfx::instance()->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, d.v);
}

// Rebuilds the outline from the points behind the struct, then draws its border in two passes,
// since the concave pass takes the inside texture and the other pass the outside one.
void gameGfxOutlineCallback(void* data) {
    const auto d = gameGfxRead<KyGameGfxOutlineData>(data);
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !gameGfxUiSetup(d.head)) return;
    KyVector2 points[KyBoxOutline::kMaxPoints];
    // This offset has to equal the sizeof(head) at which drawAROutlinedBoxes wrote the points.
    const float* src = reinterpret_cast<const float*>(static_cast<uint8_t*>(data) + sizeof(d));
    for (int i = 0; i < d.count; ++i) points[i] = {src[2 * i], src[2 * i + 1]};
    // Both passes build their vertices in this one pad; the second overwrites the first, whose
    // draw call has been made by then.
    auto* v = reinterpret_cast<KyDrawXyzUv*>(KyGfxUtil::getScratchPad(1));
    const int capacity = int(KyGfxUtil::kScratchPadBytes / sizeof(KyDrawXyzUv));
    for (bool concave : {true, false}) {
        // m counts vertices, four to a quad. With m = 24 there are 6 quads, so indices for 6 are
        // asked for and m / 2 = 12 triangles are drawn.
        const int m = KyBoxOutline::buildBorderQuads(points, d.count, d.head.depth, d.border, concave, v, capacity);
        const uint16_t* quads = m > 0 ? util->getQuadIndices(m / 4) : nullptr;
        // Skips just this pass: an outline with nothing to draw in one pass still gets the other.
        if (!quads) continue;
        gameGfxBind(d.head.handles->tex0, concave ? d.inside : d.outside);
        KyGfx::instance()->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(m), uint32_t(m / 2),
                                                  quads, v);
    }
}

// Followed by `count` points of two floats.
struct KyGameGfxFillData {
    KyGameGfxUiHead head;
    int32_t count;
};

// Triangulates the polygon inside the border on the drawing thread and draws it in one call; if
// the triangulation fails or yields no triangle, nothing is drawn.
void gameGfxFillCallback(void* data) {
    const auto d = gameGfxRead<KyGameGfxFillData>(data);
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !gameGfxUiSetup(d.head)) return;
    // drawAROutlinedBoxes queues no fill with more points than this, which keeps the copy below
    // within the array.
    KyVector2 points[KyGfxUtil::kMaxPolygonPoints];
    const float* src = reinterpret_cast<const float*>(static_cast<uint8_t*>(data) + sizeof(d));
    for (int i = 0; i < d.count; ++i) points[i] = {src[2 * i], src[2 * i + 1]};
    KyArray<uint16_t> indices;
    if (!triangulatePolygon2d(points, d.count, indices) || indices.size() < 3) return;
    auto* v = reinterpret_cast<KyDrawXyzUv*>(KyGfxUtil::getScratchPad(1));
    // One vertex per polygon point, in the same order, so the triangulation's indices apply
    // unchanged. Zero texture coordinates will do, because the white texture looks the same
    // everywhere.
    for (int i = 0; i < d.count; ++i) v[i] = {points[i].x, points[i].y, d.head.depth, 0.0f, 0.0f};
    gameGfxBind(d.head.handles->tex0, util->getWhiteTexture());
    KyGfx::instance()->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(d.count),
                                              uint32_t(indices.size() / 3), indices.data(), v);
}

struct KyGameGfxLinesData {
    KyGameGfxUtil::LinesEffectParams params;
    KyTexture* source;
    KyRenderTarget* destination;
};

// Runs without a sort material: it sets the target, pipeline and constants itself and leaves the
// quad to the composer's post-process.
void gameGfxLinesCallback(void* data) {
    const auto d = gameGfxRead<KyGameGfxLinesData>(data);
    KyGfx* gfx = KyGfx::instance();
    const KyGameGfxUtil* util = KyGameGfxUtil::instance();
    KyGfxComposer* composer = KyGfxComposer::instance();
    if (!gfx || !util || !composer) return;
    KyGfxSetRenderTargetParams target;
    target.target = d.destination;
    // Must come before the size query below, so that ScreenSize describes the destination and not
    // whichever target was bound earlier.
    gfx->setRenderTarget(target);
    KyPipelineState* pipeline =
        d.params.glitchTexture ? util->getFrontEndGlitchPipeline() : util->getFrontEndBasicPipeline();
    if (!pipeline) return;
    gfx->setPipelineState(pipeline);
    KyShaderProgram* program = pipeline->getProgram();
    // Unlike the UI materials, whose handles are cached in m_ui, these inputs are looked up by
    // name at each draw.
    gameGfxBind(program->getSamplerIndexByName("SourceTexture"), d.source);
    int width = 0, height = 0;
    gfx->getCurrentRenderTargetSize(&width, &height);
    program->setConstantFloat2(program->getConstantByName("ScreenSize"), float(width), float(height));
    KyTexture* lines = util->getLinesTexture();
    gameGfxBind(program->getSamplerIndexByName("LinesTexture"), lines);
    program->setConstantFloat(program->getConstantByName("LinesHeight"), lines ? float(lines->getHeight()) : 0.0f);
    program->setConstantFloat(program->getConstantByName("LinesCoord"), d.params.linesCoord);
    program->setConstantFloat(program->getConstantByName("LinesStrength"), d.params.linesStrength);
    // The program's own sampler list decides whether the glitch inputs are set, so the same code
    // serves both pipelines.
    const int glitch = program->getSamplerIndexByName("GlitchTexture");
    if (glitch >= 0) {
        gameGfxBind(glitch, d.params.glitchTexture);
        program->setConstantFloat(program->getConstantByName("GlitchCoord"), d.params.glitchCoord);
    }
    composer->getPostProcess().drawFullScreenQuad();
}

// Corners go in strip order: top left, bottom left, top right, bottom right. A rectangle at (10,
// 20) of size 100 × 50 gives (10, 20), (10, 70), (110, 20), (110, 70). Negative sizes in `t`
// mirror the picture.
KyDrawXyzUv* gameGfxTexturedQuad(KyDrawXyzUv* v, const KyRect& r, const KyRect& t, float depth) {
    v[0] = {r.x, r.y, depth, t.x, t.y};
    v[1] = {r.x, r.y + r.height, depth, t.x, t.y + t.height};
    v[2] = {r.x + r.width, r.y, depth, t.x + t.width, t.y};
    v[3] = {r.x + r.width, r.y + r.height, depth, t.x + t.width, t.y + t.height};
    return v;
}
}  // namespace

namespace {
// Common end of the quad draws. With a null material, as before init, the draw is dropped
// silently.
void gameGfxQueueQuad(const KyGameGfxQuadData& d) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort || !d.head.handles->material) return;
    // The submit call takes no data pointer, so this block has to be the latest allocation when it
    // runs; nothing else may be allocated in between.
    std::memcpy(sort->allocateCommandData(sizeof(d), 16), static_cast<const void*>(&d), sizeof(d));
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate, d.head.handles->material, nullptr,
                                       &gameGfxQuadCallback, d.head.depth);
}

// Reads the 2D transform at queue time, since it may have changed by the time the callback runs.
// Without KyGfxUtil the identity is used.
KyGameGfxUiHead gameGfxHead(const Handles& h, const KyColor& color, float depth, bool ar) {
    const KyGfxUtil* util = KyGfxUtil::instance();
    return {&h, util ? util->getMatrix() : KyMatrix::kIdentity, color, depth, ar};
}
}  // namespace

void KyGameGfxUtil::drawGrayScaleTexture(float depth, KyTexture* texture, KyTexture* mask, const KyColor& color,
                                         const KyRect& rect, const KyRect& textureRect) {
    // Value-initialised so that glitchOn starts false and the callback leaves the glitch inputs
    // alone.
    KyGameGfxQuadData d{};
    d.head = gameGfxHead(m_ui[mask ? kGrayScaleMask : kGrayScale], color, depth, false);
    d.tex0 = texture;
    d.tex1 = mask;
    gameGfxTexturedQuad(d.v, rect, textureRect, depth);
    gameGfxQueueQuad(d);
}

void KyGameGfxUtil::drawGlitchTexture(float depth, KyTexture* texture, KyTexture* glitchTexture, float glitchCoord,
                                      bool grayScale, const KyColor& color, const KyRect& rect, bool flipX,
                                      bool flipY) {
    KyGameGfxQuadData d{};
    d.head = gameGfxHead(m_ui[grayScale ? kGlitchGrayScale : kGlitch], color, depth, false);
    d.tex0 = texture;
    d.glitchTexture = glitchTexture;
    d.glitchCoord = glitchCoord;
    d.glitchOn = true;
    // Three widths wide, so the shader may move texels up to one width to
    // either side; u −1 … 2 puts the image exactly over the rectangle.
    const KyRect wide(rect.x - rect.width, rect.y, 3.0f * rect.width, rect.height);
    // For x = 100 and width = 50 the quad spans 50 to 200, and u is 0 at 100 and 1 at 150. With
    // flipX u runs from 2 down to −1, giving 1 at 100 and 0 at 150: the image is mirrored but
    // stays over the same rectangle.
    const KyRect uv(flipX ? 2.0f : -1.0f, flipY ? 1.0f : 0.0f, flipX ? -3.0f : 3.0f, flipY ? -1.0f : 1.0f);
    gameGfxTexturedQuad(d.v, wide, uv, depth);
    gameGfxQueueQuad(d);
}

void KyGameGfxUtil::drawARFilledRectangle2d(float depth, const KyColor& color, const KyRect& rect) {
    KyGameGfxQuadData d{};
    d.head = gameGfxHead(m_ui[kAR], color, depth, true);
    const KyGfxUtil* util = KyGfxUtil::instance();
    d.tex0 = util ? util->getWhiteTexture() : nullptr;
    // With an empty texture rectangle all four corners sample the same point of the white texture,
    // so the fill takes its colour from `color`.
    gameGfxTexturedQuad(d.v, rect, KyRect(0, 0, 0, 0), depth);
    gameGfxQueueQuad(d);
}

void KyGameGfxUtil::drawARTexture2d(float depth, KyTexture* texture, const KyColor& color, const KyRect& rect,
                                    const KyRect& textureRect) {
    KyGameGfxQuadData d{};
    d.head = gameGfxHead(m_ui[kAR], color, depth, true);
    d.tex0 = texture;
    gameGfxTexturedQuad(d.v, rect, textureRect, depth);
    gameGfxQueueQuad(d);
}

// Reduces the boxes to one outline on the calling thread and queues up to two commands from it,
// the border and then the fill. `rects` need not outlive the call, because the outline's points
// travel in the command data.
void KyGameGfxUtil::drawAROutlinedBoxes(float depth, KyTexture* insideTexture, KyTexture* outsideTexture,
                                        const KyColor& color, const KyColor& fillColor,
                                        const KyVector2& borderWidths, const KyRect* rects, int count,
                                        const KyVector2& frame) {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxSortMaterial* material = m_ui[kAR].material;
    if (!sort || !material || !rects || count <= 0) return;
    KyVector2 outline[KyBoxOutline::kMaxPoints];
    const int n = KyBoxOutline::compute(rects, count, frame, outline);
    if (n <= 0) return;
    const KyGameGfxOutlineData head{gameGfxHead(m_ui[kAR], color, depth, true), insideTexture, outsideTexture,
                                    borderWidths, n};
    // Eight bytes a point, for two floats: 12 points add 96 bytes behind the head.
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(uint32_t(sizeof(head) + 8 * n), 16));
    std::memcpy(block, static_cast<const void*>(&head), sizeof(head));
    // Copies the points as raw float pairs, so KyVector2 must stay exactly two floats, x first, to
    // match the callback's src[2 * i] indexing.
    std::memcpy(block + sizeof(head), outline, sizeof(float) * 2 * size_t(n));
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate, material, nullptr,
                                       &gameGfxOutlineCallback, depth);

    // The fill's triangulation is bounded like the engine's polygon fill.
    if (fillColor.a == 0 || n > KyGfxUtil::kMaxPolygonPoints) return;
    KyVector2 fill[KyBoxOutline::kMaxPoints];
    // The fill polygon keeps the outline's point count, so n describes both.
    KyBoxOutline::buildFill(outline, n, borderWidths, fill);
    const KyGameGfxFillData fillHead{gameGfxHead(m_ui[kAR], fillColor, depth, true), n};
    block = static_cast<uint8_t*>(sort->allocateCommandData(uint32_t(sizeof(fillHead) + 8 * n), 16));
    std::memcpy(block, static_cast<const void*>(&fillHead), sizeof(fillHead));
    std::memcpy(block + sizeof(fillHead), fill, sizeof(float) * 2 * size_t(n));
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate, material, nullptr,
                                       &gameGfxFillCallback, depth);
}

void KyGameGfxUtil::submitLinesEffect(const LinesEffectParams& params, KyTexture* source,
                                      KyRenderTarget* destination, uint32_t sequence) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    const KyGameGfxLinesData d{params, source, destination};
    std::memcpy(sort->allocateCommandData(sizeof(d), 16), static_cast<const void*>(&d), sizeof(d));
    // Goes in as a plain command without a material, which is why the callback has to set its own
    // pipeline.
    sort->submitCommand(KyGfxSortTranslucencyType::Begin, sequence, &gameGfxLinesCallback);
}
