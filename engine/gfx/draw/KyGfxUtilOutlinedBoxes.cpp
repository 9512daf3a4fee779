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
    // The whole struct travels through command data by memcpy, so its members must stay trivially
    // copyable.
    KyMatrix transform;
    float depth;
    // No reference is taken on either texture here, so both must stay alive until the command has
    // run.
    KyTexture* concave;
    KyTexture* convex;
    KyColor color;
    KyVector2 borderSize;
    int32_t count;
};

void outlinedBoxesBorderCallback(void* data) {
    OutlinedBoxesBorder d;
    std::memcpy(&d, data, sizeof(d));
    // The array has room for kMaxPoints, which holds because drawOutlinedBoxes fills count from an
    // outline array of the same size.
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
        // Both passes build into the same scratch buffer, so each is drawn before the next one
        // overwrites it.
        const int m = KyBoxOutline::buildBorderQuads(pts, d.count, d.depth, d.borderSize, concave, v, capacity);
        if (m == 0) continue;
        // Vertices come four to a quad: m = 32 means 8 quads and 16 triangles, hence m / 4 here
        // and m / 2 in the draw call.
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
    // The outline lives on this stack frame, so the points are copied behind the header at 8 bytes
    // each; 4 points add 32 bytes.
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(uint32_t(sizeof(head) + 8 * n), 16));
    std::memcpy(block, &head, sizeof(head));
    auto* out = reinterpret_cast<float*>(block + sizeof(head));
    for (int i = 0; i < n; ++i) {
        out[2 * i] = outline[i].x;
        out[2 * i + 1] = outline[i].y;
    }
    // The block is not among the arguments; the sort hands it to the callback as its data, so
    // allocation and submission belong together as a pair.
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate,
                                       KyDrawShaders::material(KyDrawShaders::Shader::XyzUv2d, 1), nullptr,
                                       &outlinedBoxesBorderCallback, depth);

    // The border is already submitted here, so an outline with too many points for a polygon, or a
    // fill of zero alpha, still gets its border.
    if (fillColor.a == 0 || n > kMaxPolygonPoints) return;
    KyVector2 fill[KyBoxOutline::kMaxPoints];
    KyBoxOutline::buildFill(outline, n, borderSize, fill);
    drawFilledPolygon2d(depth, fillColor, fill, n);
}
