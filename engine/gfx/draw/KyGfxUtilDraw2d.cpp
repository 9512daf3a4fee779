// The 2D immediate drawing members of KyGfxUtil: queued with the current 2D
// transform as translucent UiModulate draws, built and drawn in callbacks.
#include "KyArray.h"
#include "KyDrawGeometry.h"
#include "KyDrawShaders.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyTexture.h"
#include "KyTriangulate.h"

#include <algorithm>
#include <cstring>

namespace {
using Draw2dShader = KyDrawShaders::Shader;
constexpr float kDraw2dTwoPi = 6.2831853f;
// variantFor maps this type to 1, the same variant that the UiModulate draws below pass as a
// literal. Changing the type means changing that literal too.
constexpr uint32_t kDraw2dUiModulate = uint32_t(KyGfxSortTranslucencyType::UiModulate);

// Carries no depth: the callback writes z as 0, so a line's depth goes to the sort and not to its
// vertices.
struct Draw2dLine {
    KyMatrix transform;
    KyColor color;
    KyVector2 a, b;
};
// Shared by the outline and the filled rectangle. Depth is stored because both callbacks write it
// into the z of their vertices, besides its use as the sort depth.
struct Draw2dRect {
    float depth;
    KyMatrix transform;
    KyColor color;
    KyRect rect;
};
// segments must be above zero, since the callback divides the full circle by it; both ellipse
// functions refuse other values before queuing.
struct Draw2dEllipse {
    KyMatrix transform;
    KyColor color;
    KyRect rect;
    int32_t segments;
};
// Followed by `count` points (two floats each for polygons, three for
// primitives).
struct Draw2dPoints {
    KyMatrix transform;
    // The polygon callback writes this into z. The primitives callback does not read it, as its
    // points were already stored with z 0.
    float depth;
    // A KyGfxPrimitiveType for the primitives callback. Polygons store 0 here and are drawn as a
    // triangle list whatever it holds.
    int32_t type;
    KyColor color;
    int32_t count;
};
// Holds bare texture pointers, and the block takes no reference to them, so both textures must
// outlive the callback. mask stays null for the unmasked draw.
struct Draw2dTexture {
    float depth;
    KyTexture* texture;
    KyTexture* mask;
    KyMatrix transform;
    KyColor color;
    KyRect source, dest;
};

// Copies the head of a command block into a typed local instead of casting the raw pointer. T must
// therefore be a type that survives a plain byte copy, as the queuing side also writes it with
// memcpy.
template <typename T>
T draw2dRead(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

// Reserves a block of `size` bytes and queues it as a translucent draw.
void* draw2dQueue(uint32_t size, Draw2dShader shader, int variant, uint32_t type, KyGfxSortCallback callback,
                  float depth, const void* head, uint32_t headSize) {
    KyGfxSort* sort = KyGfxSort::instance();
    // Without a sort nothing is queued, and the null return tells callers with trailing points to
    // stop.
    if (!sort) return nullptr;
    uint8_t* block = static_cast<uint8_t*>(sort->allocateCommandData(size, 16));
    std::memcpy(block, head, headSize);
    // Submitted even when the material is null. Callers that append points write them after this
    // call, which works because the callback runs later, when the sorted draws are executed.
    sort->submitTranslucentDrawCommand(type, KyDrawShaders::material(shader, variant), nullptr, callback, depth);
    return block;
}

// For draws whose whole data is one fixed struct: block size and head size are the same, so
// nothing has to be appended and the returned block is ignored.
template <typename T>
void draw2dQueueValue(const T& value, Draw2dShader shader, KyGfxSortCallback callback, float depth) {
    draw2dQueue(sizeof(T), shader, 1, kDraw2dUiModulate, callback, depth, &value, sizeof(T));
}

KyGfx* draw2dGfx() { return KyGfx::instance(); }

void draw2dLineCallback(void* data) {
    const auto d = draw2dRead<Draw2dLine>(data);
    KyDrawShaders::set2dConstants(Draw2dShader::Xyz2d, d.transform, d.color);
    const KyDrawXyz v[2] = {{d.a.x, d.a.y, 0}, {d.b.x, d.b.y, 0}};
    if (KyGfx* gfx = draw2dGfx()) gfx->drawPrimitiveUP(KyGfxPrimitiveType::LineList, 1, v);
}

void draw2dRectOutlineCallback(void* data) {
    const auto d = draw2dRead<Draw2dRect>(data);
    KyDrawShaders::set2dConstants(Draw2dShader::Xyz2d, d.transform, d.color);
    const KyRect& r = d.rect;
    // The first corner is repeated at the end because a line strip does not close itself: five
    // points give the four sides.
    const KyDrawXyz v[5] = {{r.x, r.y, d.depth},
                            {r.x + r.width, r.y, d.depth},
                            {r.x + r.width, r.y + r.height, d.depth},
                            {r.x, r.y + r.height, d.depth},
                            {r.x, r.y, d.depth}};
    if (KyGfx* gfx = draw2dGfx()) gfx->drawPrimitiveUP(KyGfxPrimitiveType::LineStrip, 4, v);
}

void draw2dFilledRectCallback(void* data) {
    const auto d = draw2dRead<Draw2dRect>(data);
    KyDrawShaders::set2dConstants(Draw2dShader::Xyz2d, d.transform, d.color);
    const KyRect& r = d.rect;
    // Corners go left pair, then right pair, so the strip's two triangles share a diagonal and
    // fill the rectangle. Listing them around the edge, as the outline does, would leave a gap and
    // an overlap.
    const KyDrawXyz v[4] = {{r.x, r.y, d.depth},
                            {r.x, r.y + r.height, d.depth},
                            {r.x + r.width, r.y, d.depth},
                            {r.x + r.width, r.y + r.height, d.depth}};
    if (KyGfx* gfx = draw2dGfx()) gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, v);
}

// One device draw per segment, from the point at (k + 1)·s to the one at k·s
// (and the centre, when filled).
void draw2dEllipse(void* data, bool filled) {
    const auto d = draw2dRead<Draw2dEllipse>(data);
    KyDrawShaders::set2dConstants(Draw2dShader::Xyz2d, d.transform, d.color);
    KyGfx* gfx = draw2dGfx();
    if (!gfx) return;
    // With 4 segments the step is about 1.5708, so k = 0 joins the points at 1.5708 and 0, and k =
    // 3 ends at 6.2832, which meets the start again.
    const float step = kDraw2dTwoPi / float(d.segments);
    const KyDrawXyz centre{d.rect.x + d.rect.width * 0.5f, d.rect.y + d.rect.height * 0.5f, 0};
    for (int k = 0; k < d.segments; ++k) {
        const KyDrawXyz v[3] = {KyDrawGeometry::ellipsePoint(d.rect, float(k + 1) * step),
                                KyDrawGeometry::ellipsePoint(d.rect, float(k) * step), centre};
        // Both branches share one vertex array. A single line reads its first two entries, so the
        // centre in the third place is ignored for outlines.
        if (filled)
            gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, v);
        else
            gfx->drawPrimitiveUP(KyGfxPrimitiveType::LineList, 1, v);
    }
}
void draw2dEllipseLinesCallback(void* data) { draw2dEllipse(data, false); }
void draw2dFilledEllipseCallback(void* data) { draw2dEllipse(data, true); }

void draw2dPolygonCallback(void* data) {
    const auto d = draw2dRead<Draw2dPoints>(data);
    // Fixed size, so d.count must not pass kMaxPolygonPoints; drawFilledPolygon2d checks that
    // before it queues the block.
    KyVector2 points[KyGfxUtil::kMaxPolygonPoints];
    const float* src = reinterpret_cast<const float*>(static_cast<uint8_t*>(data) + sizeof(Draw2dPoints));
    for (int i = 0; i < d.count; ++i) points[i] = {src[2 * i], src[2 * i + 1]};
    KyArray<uint16_t> indices;
    // A polygon that cannot be triangulated, or gives no triangles, is dropped here before any
    // shader constant or scratch memory is touched.
    if (!triangulatePolygon2d(points, d.count, indices) || indices.size() == 0) return;
    // The triangulation of at most 66 points never passes 64 triangles.
    const int indexCount = std::min<int>(indices.size(), 192);
    // The vertices keep the order of the input points, because the indices from the triangulation
    // refer to that order. Depth is added here, as the block stores only x and y.
    auto* v = reinterpret_cast<KyDrawXyz*>(KyGfxUtil::getScratchPad(1));
    for (int i = 0; i < d.count; ++i) v[i] = {points[i].x, points[i].y, d.depth};
    KyDrawShaders::set2dConstants(Draw2dShader::Xyz2d, d.transform, d.color);
    if (KyGfx* gfx = draw2dGfx())
        gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(d.count), uint32_t(indexCount / 3),
                                    indices.data(), v);
}

void draw2dPrimitivesCallback(void* data) {
    const auto d = draw2dRead<Draw2dPoints>(data);
    KyDrawShaders::set2dConstants(Draw2dShader::Xyz2d, d.transform, d.color);
    // Worked out again from the stored count, which may have been cut to kMaxDrawPoints after the
    // check at queue time.
    const uint32_t count = KyDrawGeometry::primitiveCountFor(d.type, d.count);
    if (count == 0) return;
    // The points are drawn straight from the command block without a copy, so they must lie
    // directly behind the head as packed triples of floats.
    if (KyGfx* gfx = draw2dGfx())
        gfx->drawPrimitiveUP(KyGfxPrimitiveType(d.type), count, static_cast<uint8_t*>(data) + sizeof(Draw2dPoints));
}

void draw2dTexturedQuad(const Draw2dTexture& d) {
    const KyRect& r = d.dest;
    const KyRect& s = d.source;
    // Same left pair, right pair order as the filled rectangle, with each corner of dest taking
    // the matching corner of source. A negative source width or height therefore mirrors the
    // image.
    const KyDrawXyzUv v[4] = {{r.x, r.y, d.depth, s.x, s.y},
                              {r.x, r.y + r.height, d.depth, s.x, s.y + s.height},
                              {r.x + r.width, r.y, d.depth, s.x + s.width, s.y},
                              {r.x + r.width, r.y + r.height, d.depth, s.x + s.width, s.y + s.height}};
    if (KyGfx* gfx = draw2dGfx()) gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, v);
}

void draw2dTextureCallback(void* data) {
    const auto d = draw2dRead<Draw2dTexture>(data);
    KyDrawShaders::set2dConstants(Draw2dShader::XyzUv2d, d.transform, d.color);
    // Constants and textures are set inside the callback, since other draws may run between
    // queuing and this point and leave their own values in the shader.
    KyDrawShaders::set2dTextures(Draw2dShader::XyzUv2d, d.texture, nullptr);
    draw2dTexturedQuad(d);
}

void draw2dMaskedTextureCallback(void* data) {
    const auto d = draw2dRead<Draw2dTexture>(data);
    KyDrawShaders::set2dConstants(Draw2dShader::XyzUvMask2d, d.transform, d.color);
    KyDrawShaders::set2dTextures(Draw2dShader::XyzUvMask2d, d.texture, d.mask);
    draw2dTexturedQuad(d);
}
}  // namespace

// The transform is copied into the block now, so a later change of the current matrix does not
// move a line that is already queued.
void KyGfxUtil::drawLine2d(float depth, const KyColor& color, const KyVector2& a, const KyVector2& b) {
    draw2dQueueValue(Draw2dLine{getMatrix(), color, a, b}, Draw2dShader::Xyz2d, &draw2dLineCallback, depth);
}

void KyGfxUtil::drawRectangleOutline2d(float depth, const KyColor& color, const KyRect& rect) {
    draw2dQueueValue(Draw2dRect{depth, getMatrix(), color, rect}, Draw2dShader::Xyz2d, &draw2dRectOutlineCallback,
                     depth);
}

void KyGfxUtil::drawFilledRectangle2d(float depth, const KyColor& color, const KyRect& rect) {
    draw2dQueueValue(Draw2dRect{depth, getMatrix(), color, rect}, Draw2dShader::Xyz2d, &draw2dFilledRectCallback,
                     depth);
}

void KyGfxUtil::drawEllipseLines2d(float depth, const KyColor& color, const KyRect& rect, int segments) {
    // Also keeps the callback from dividing by zero when it works out its step.
    if (segments <= 0) return;
    draw2dQueueValue(Draw2dEllipse{getMatrix(), color, rect, segments}, Draw2dShader::Xyz2d,
                     &draw2dEllipseLinesCallback, depth);
}

void KyGfxUtil::drawFilledEllipse2d(float depth, const KyColor& color, const KyRect& rect, int segments) {
    if (segments <= 0) return;
    draw2dQueueValue(Draw2dEllipse{getMatrix(), color, rect, segments}, Draw2dShader::Xyz2d,
                     &draw2dFilledEllipseCallback, depth);
}

void KyGfxUtil::drawFilledPolygon2d(float depth, const KyColor& color, const KyVector2* points, int count) {
    // The callback's index list holds 64 triangles: larger polygons are refused
    // here rather than overrun it.
    if (!points || count <= 0 || count > kMaxPolygonPoints) return;
    // The head is followed by 8 bytes per point, two floats each: a polygon of 5 points takes
    // sizeof(head) + 40 bytes.
    const Draw2dPoints head{getMatrix(), depth, 0, color, count};
    auto* block = static_cast<uint8_t*>(draw2dQueue(uint32_t(sizeof(head) + 8 * count), Draw2dShader::Xyz2d, 1,
                                                    kDraw2dUiModulate, &draw2dPolygonCallback, depth, &head,
                                                    sizeof(head)));
    if (!block) return;
    auto* out = reinterpret_cast<float*>(block + sizeof(head));
    for (int i = 0; i < count; ++i) {
        out[2 * i] = points[i].x;
        out[2 * i + 1] = points[i].y;
    }
}

void KyGfxUtil::drawPrimitives2d(float depth, KyGfxPrimitiveType type, const KyColor& color, const KyVector2* points,
                                 int count) {
    // Tested before the clamp, so a null list or a count too small for one primitive queues
    // nothing; longer lists are cut to kMaxDrawPoints, not refused.
    if (!points || KyDrawGeometry::primitiveCountFor(int(type), count) == 0) return;
    count = std::min(count, kMaxDrawPoints);
    const Draw2dPoints head{getMatrix(), depth, int32_t(type), color, count};
    // Three floats per point here against two for polygons, because the callback hands this memory
    // to the device as finished vertices: 5 points take 60 bytes after the head.
    auto* block = static_cast<uint8_t*>(draw2dQueue(uint32_t(sizeof(head) + 12 * count), Draw2dShader::Xyz2d, 1,
                                                    kDraw2dUiModulate, &draw2dPrimitivesCallback, depth, &head,
                                                    sizeof(head)));
    if (!block) return;
    auto* out = reinterpret_cast<KyDrawXyz*>(block + sizeof(head));
    // z is 0 whatever the depth, which serves the sort order alone.
    for (int i = 0; i < count; ++i) out[i] = {points[i].x, points[i].y, 0.0f};
}

void KyGfxUtil::drawTexture2d(float depth, KyTexture* texture, const KyColor& color, const KyRect& dest,
                              const KyRect& source, uint32_t translucencyType) {
    // Replaced before the block is filled, so the callback needs no null case of its own for a
    // missing texture.
    if (!texture) texture = m_whiteTexture;
    const Draw2dTexture d{depth, texture, nullptr, getMatrix(), color, source, dest};
    // The one 2D draw whose blending the caller picks: the type goes to the sort and, through
    // variantFor, also chooses the material, so the two agree. UiAdditive gives variant 2, for
    // example.
    draw2dQueue(sizeof(d), Draw2dShader::XyzUv2d, KyDrawShaders::variantFor(translucencyType), translucencyType,
                &draw2dTextureCallback, depth, &d, sizeof(d));
}

void KyGfxUtil::drawMaskedTexture2d(float depth, KyTexture* texture, KyTexture* mask, const KyColor& color,
                                    const KyRect& dest, const KyRect& source) {
    const Draw2dTexture d{depth, texture, mask, getMatrix(), color, source, dest};
    // The mask shader is fixed to variant 1 under UiModulate, and its callback must set constants
    // and textures for this same shader.
    draw2dQueue(sizeof(d), Draw2dShader::XyzUvMask2d, 1, kDraw2dUiModulate, &draw2dMaskedTextureCallback, depth, &d,
                sizeof(d));
}
