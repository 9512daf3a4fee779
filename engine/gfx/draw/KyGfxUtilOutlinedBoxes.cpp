// KyGfxUtil::drawOutlinedBoxes: a textured border along the outline of a union
// of rectangles (corner and edge quads, concave corners first, then convex),
// and a fill reaching the middle of the border band.
#include "KyBoxOutline.h"
#include "KyDrawGeometry.h"
#include "KyDrawShaders.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyTexture.h"

#include <cstring>

namespace {
// Followed by `count` points of two floats.
struct OutlinedBoxesBorder {
    KyMatrix transform;
    float depth;
    KyTexture* concave;
    KyTexture* convex;
    KyColor color;
    KyVector2 borderSize;
    int32_t count;
};

// Direction of the next point: 0 right, 1 left, 2 further in y, 3 otherwise.
int outlinedBoxesDirection(const KyVector2& c, const KyVector2& q) {
    if (q.x > c.x) return 0;
    if (q.x < c.x) return 1;
    return q.y > c.y ? 2 : 3;
}

// Quarter of the border texture per pass and direction: ul, vl.
constexpr float kOutlinedBoxesQuarter[2][4][2] = {
    {{0.0f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}},
    {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}},
};

// Appends the corner and edge quads of every point of one pass; returns the
// vertex count. Stops before a point whose eight vertices would not fit.
int outlinedBoxesPass(const KyVector2* pts, int n, float depth, const KyVector2& border, bool concave,
                      KyDrawXyzUv* v, int capacity) {
    const float hx = border.x * 0.5f, hy = border.y * 0.5f;
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const float t = KyBoxOutline::turn(pts, n, i);
        if (concave ? !(t > 0.0f) : !(t < 0.0f)) continue;
        if (m + 8 > capacity) break;
        const KyVector2& c = pts[i];
        const KyVector2& q = pts[(i + 1) % n];
        const int dir = outlinedBoxesDirection(c, q);
        const float ul = kOutlinedBoxesQuarter[concave ? 0 : 1][dir][0], uh = ul + 0.5f;
        const float vl = kOutlinedBoxesQuarter[concave ? 0 : 1][dir][1], vh = vl + 0.5f;
        v[m++] = {c.x - hx, c.y - hy, depth, ul, vl};
        v[m++] = {c.x - hx, c.y + hy, depth, ul, vh};
        v[m++] = {c.x + hx, c.y + hy, depth, uh, vh};
        v[m++] = {c.x + hx, c.y - hy, depth, uh, vl};
        switch (dir) {
        case 0:
            v[m++] = {c.x + hx, c.y - hy, depth, 0.5f, vl};
            v[m++] = {c.x + hx, c.y + hy, depth, 0.5f, vh};
            v[m++] = {q.x - hx, q.y + hy, depth, 0.5f, vh};
            v[m++] = {q.x - hx, q.y - hy, depth, 0.5f, vl};
            break;
        case 1:
            v[m++] = {q.x + hx, q.y - hy, depth, 0.5f, vl};
            v[m++] = {q.x + hx, q.y + hy, depth, 0.5f, vh};
            v[m++] = {c.x - hx, c.y + hy, depth, 0.5f, vh};
            v[m++] = {c.x - hx, c.y - hy, depth, 0.5f, vl};
            break;
        case 2:
            v[m++] = {c.x - hx, c.y + hy, depth, ul, 0.5f};
            v[m++] = {q.x - hx, q.y - hy, depth, ul, 0.5f};
            v[m++] = {q.x + hx, q.y - hy, depth, uh, 0.5f};
            v[m++] = {c.x + hx, c.y + hy, depth, uh, 0.5f};
            break;
        default:
            v[m++] = {q.x - hx, q.y + hy, depth, ul, 0.5f};
            v[m++] = {c.x - hx, c.y - hy, depth, ul, 0.5f};
            v[m++] = {c.x + hx, c.y - hy, depth, uh, 0.5f};
            v[m++] = {q.x + hx, q.y + hy, depth, uh, 0.5f};
            break;
        }
    }
    return m;
}

void outlinedBoxesBorderCallback(void* data) {
    OutlinedBoxesBorder d;
    std::memcpy(&d, data, sizeof(d));
    KyVector2 pts[KyBoxOutline::kMaxPoints];
    const float* src = reinterpret_cast<const float*>(static_cast<uint8_t*>(data) + sizeof(d));
    for (int i = 0; i < d.count; ++i) pts[i] = {src[2 * i], src[2 * i + 1]};
    KyDrawShaders::set2dConstants(KyDrawShaders::Shader::XyzUv2d, d.transform, d.color);
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !util) return;
    auto* v = reinterpret_cast<KyDrawXyzUv*>(KyGfxUtil::getScratchPad(1));
    const int capacity = int(KyGfxUtil::kScratchPadBytes / sizeof(KyDrawXyzUv));
    for (bool concave : {true, false}) {
        const int m = outlinedBoxesPass(pts, d.count, d.depth, d.borderSize, concave, v, capacity);
        if (m == 0) continue;
        const uint16_t* quads = util->getQuadIndices(m / 4);
        if (!quads) continue;
        KyDrawShaders::set2dTextures(KyDrawShaders::Shader::XyzUv2d, concave ? d.concave : d.convex, nullptr);
        gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(m), uint32_t(m / 2), quads, v);
    }
}
}  // namespace

void KyGfxUtil::drawOutlinedBoxes(float depth, KyTexture* concave, KyTexture* convex, const KyColor& borderColor,
                                  const KyColor& fillColor, const KyVector2& borderSize, const KyRect* rects,
                                  int count, const KyVector2& pixelSize) {
    KyVector2 outline[KyBoxOutline::kMaxPoints];
    const int n = KyBoxOutline::compute(rects, count, pixelSize, outline);
    if (n <= 0) return;
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    const OutlinedBoxesBorder head{getMatrix(), depth, concave, convex, borderColor, borderSize, n};
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(uint32_t(sizeof(head) + 8 * n), 16));
    std::memcpy(block, &head, sizeof(head));
    auto* out = reinterpret_cast<float*>(block + sizeof(head));
    for (int i = 0; i < n; ++i) {
        out[2 * i] = outline[i].x;
        out[2 * i + 1] = outline[i].y;
    }
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate,
                                       KyDrawShaders::material(KyDrawShaders::Shader::XyzUv2d, 1), nullptr,
                                       &outlinedBoxesBorderCallback, depth);

    if (fillColor.a == 0 || n > kMaxPolygonPoints) return;
    const float hx = borderSize.x * 0.5f, hy = borderSize.y * 0.5f;
    // Offsets towards the inside of the band by turn and next direction.
    const float inward[2][4][2] = {{{hx, hy}, {-hx, -hy}, {-hx, hy}, {hx, -hy}},
                                   {{-hx, hy}, {hx, -hy}, {-hx, -hy}, {hx, hy}}};
    KyVector2 fill[KyBoxOutline::kMaxPoints];
    for (int i = 0; i < n; ++i) {
        const float t = KyBoxOutline::turn(outline, n, i);
        const int dir = outlinedBoxesDirection(outline[i], outline[(i + 1) % n]);
        const float* o = inward[t < 0.0f ? 0 : 1][dir];
        fill[i] = {outline[i].x + o[0], outline[i].y + o[1]};
    }
    drawFilledPolygon2d(depth, fillColor, fill, n);
}
