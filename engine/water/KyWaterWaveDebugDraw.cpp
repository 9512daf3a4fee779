/*
 * Builds small transforms and queues outline shapes and wake segments through KyGfxUtil. The 2D
 * shapes go through withLocal2d, which pushes a combined matrix, draws and pops it again. The wake
 * drawings instead take their points from KyWaterWakeWave's cross-line ends and draw them
 * directly, under the current 2D transform or the camera's view-projection.
 */
#include "KyWaterWaveDebugDraw.h"

#include "KyCamera.h"
#include "KyGfxUtil.h"
#include "KyRect.h"
#include "KyVector2.h"
#include "KyWaterWakeWave.h"

#include <cmath>

namespace {
// The height is dropped, as the map is flat.
KyMatrix translation2d(const KyVector3& position) {
    KyMatrix m;
    m.setTranslation({position.x, position.y, 0.0f});
    return m;
}

KyMatrix scaling(float x, float y) {
    KyMatrix m;
    m.m[0][0] = x;
    m.m[1][1] = y;
    return m;
}

// Draws `draw` with `local` applied before the current 2D transform.
template <typename F>
void withLocal2d(const KyMatrix& local, F&& draw) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    // The left factor acts first, so the shape is placed locally and then follows the caller's
    // transform. The push and the pop must stay paired around draw.
    util->pushMatrix(local * util->getMatrix());
    draw(*util);
    util->popMatrix();
}

struct WakeLines {
    KyVector3 headA, headB, tailA, tailB;
};

WakeLines wakeLines(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& head,
                    const KyWaterWakeWaveParams& tail) {
    WakeLines l;
    // The head goes in as first, so its range limits the width at both ends.
    KyWaterWakeWave::getWakeCrossLineEnds(desc, head, tail, l.headA, l.headB, l.tailA, l.tailB);
    return l;
}
}  // namespace

void KyWaterWaveDebugDraw::rotatedRectangle2d(const KyVector3& position, float rotationZ, float sizeX, float sizeY) {
    // Scale, then turn, then move: another order would skew the rectangle or swing it around the
    // origin. With size (4, 2) the corner (0.5, 0.5) becomes (2, 1) before the turn.
    withLocal2d(scaling(sizeX, sizeY) * KyMatrix::rotationZ(rotationZ) * translation2d(position),
                [](KyGfxUtil& u) { u.drawRectangleOutline2d(0.0f, kOutlineColor, KyRect{-0.5f, -0.5f, 1.0f, 1.0f}); });
}

void KyWaterWaveDebugDraw::circle2d(const KyVector3& position, float radius, int segments, const KyColor& color) {
    withLocal2d(translation2d(position), [&](KyGfxUtil& u) {
        u.drawEllipseLines2d(0.0f, color, KyRect{-radius, -radius, 2.0f * radius, 2.0f * radius}, segments);
    });
}

void KyWaterWaveDebugDraw::scaledCircle2d(const KyVector3& position, float scale, int segments,
                                          const KyColor& color) {
    withLocal2d(scaling(scale, scale) * translation2d(position), [&](KyGfxUtil& u) {
        // The radius is in the matrix here, while circle2d puts it in the rectangle.
        u.drawEllipseLines2d(0.0f, color, KyRect{-1.0f, -1.0f, 2.0f, 2.0f}, segments);
    });
}

KyMatrix KyWaterWaveDebugDraw::placedViewProjection(const KyCamera& camera, const KyVector3& position) {
    KyMatrix placed;
    placed.setTranslation(position);
    return placed * camera.getViewProjection();
}

void KyWaterWaveDebugDraw::wake2d(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& head,
                                  const KyWaterWakeWaveParams& tail, bool held) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    const KyColor color = held ? kHeldWakeColor : kReleasedWakeColor;
    const WakeLines l = wakeLines(desc, head, tail);
    auto line = [&](const KyVector3& a, const KyVector3& b) {
        util->drawLine2d(0.0f, color, KyVector2{a.x, a.y}, KyVector2{b.x, b.y});
    };
    line(head.position, tail.position);
    line(l.tailA, l.tailB);
    // A joins A and B joins B. The wave keeps its two directions within a right angle of each
    // other, so equal letters lie on matching sides.
    line(l.headA, l.tailA);
    line(l.headB, l.tailB);
}

void KyWaterWaveDebugDraw::wake3d(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& head,
                                  const KyWaterWakeWaveParams& tail, bool held, const KyCamera& camera) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    const KyColor color = held ? kHeldWakeColor : kReleasedWakeColor;
    const KyMatrix& vp = camera.getViewProjection();
    const WakeLines l = wakeLines(desc, head, tail);
    // Same four lines as wake2d, but with the nodes' heights kept.
    util->drawLine3d(color, head.position, tail.position, vp);
    util->drawLine3d(color, l.tailA, l.tailB, vp);
    util->drawLine3d(color, l.headA, l.tailA, vp);
    util->drawLine3d(color, l.headB, l.tailB, vp);
}
