/*
 * Derives a surface's placement from its record and answers containment, distance and water map
 * questions about it. Points are first taken into local space, where the rectangle is centred and
 * axis-aligned; the placement only turns and moves, so distances measured there are world
 * distances. The surface owns its wave tree, while the manager is told of each new placement and
 * of the destruction.
 */
#include "KyWaterSurface.h"

#include "KyWater.h"
#include "KyWaterMap.h"
#include "KyWaterQuery.h"

#include <algorithm>
#include <cmath>

namespace {
// Distance of z outside the band [lo, hi].
float outsideBand(float z, float lo, float hi) {
    // Measures from the band's middle: for [-2, 4], z = 7 gives |7 - 1| - 3 = 3, and a z inside
    // gives 0.
    return std::max(std::fabs(z - (hi + lo) * 0.5f) - (hi - lo) * 0.5f, 0.0f);
}
}  // namespace

KyWaterSurface::KyWaterSurface(const KyWaterSurfaceDesc& d, KyEntity* o) : owner(o) {
    // This already calls updateSurface when a manager exists, at a time when treeLeaf and waveTree
    // are still null.
    setDesc(d);
    waveTree = new KyWaterTree(128, 64);
}

KyWaterSurface::~KyWaterSurface() {
    // Removal comes first, while the wave tree still exists. The manager itself may already be
    // gone.
    if (KyWater* water = KyWater::instance()) water->removeSurface(this);
    delete waveTree;
}

void KyWaterSurface::setDesc(const KyWaterSurfaceDesc& d) {
    desc = d;
    // The mask keeps the shift count within 0 to 31; an exponent of 9 gives 512.
    sizeX = 1 << (d.sizeXLog2 & 31);
    sizeY = 1 << (d.sizeYLog2 & 31);
    transform.setIdentity();
    transform[3][0] = d.position.x;
    transform[3][1] = d.position.y;
    transform[3][2] = d.position.z;
    transform.rotateZLocal(d.rotationZ);
    invTransform = transform;
    invTransform.invert();
    halfSize = {float(sizeX) * 0.5f, float(sizeY) * 0.5f};
    // The world box is axis-aligned, so around a turned surface it is larger than the rectangle,
    // and the precise tests below use local space instead.
    worldBounds = KyAabb(KyAabb({-halfSize.x, -halfSize.y, -d.maxWaveDepth}, {halfSize.x, halfSize.y, d.maxWaveHeight}),
                         transform);
    waterMap = d.waterMap;
    lightMap = d.lightMap;
    // Last, so that the manager sees the finished bounds and transforms.
    if (KyWater* water = KyWater::instance()) water->updateSurface(this);
}

bool KyWaterSurface::isInside(const KyVector3& p, float m) const {
    const KyVector3 l = toLocal(p);
    return std::fabs(l.x) <= m + halfSize.x && std::fabs(l.y) <= m + halfSize.y && l.z <= m + desc.maxWaveHeight &&
           l.z >= -(m + desc.maxWaveDepth);
}

bool KyWaterSurface::isInsideOrAbove(const KyVector3& p, float m) const {
    const KyVector3 l = toLocal(p);
    return std::fabs(l.x) <= m + halfSize.x && std::fabs(l.y) <= m + halfSize.y && l.z >= -(m + desc.maxWaveDepth);
}

// Holds when the query's whole circle lies within the rectangle, which needs no regard to
// rotation. In Z the query only has to reach up to the lowest possible water; there is no upper
// limit.
bool KyWaterSurface::containsQuery(const KyWaterSurfaceDataParams& q) const {
    const KyVector3 c = toLocal(q.center);
    return std::fabs(c.x) + q.radius <= halfSize.x && std::fabs(c.y) + q.radius <= halfSize.y &&
           worldBounds.min.z <= q.bounds.max.z;
}

float KyWaterSurface::outsideXY2(const KyVector3& l) const {
    const float dx = std::max(std::fabs(l.x) - halfSize.x, 0.0f);
    const float dy = std::max(std::fabs(l.y) - halfSize.y, 0.0f);
    return dx * dx + dy * dy;
}

float KyWaterSurface::distSquaredXY(const KyVector3& p) const { return outsideXY2(toLocal(p)); }

float KyWaterSurface::distSquared(const KyVector3& p) const {
    const KyVector3 l = toLocal(p);
    const float dz = outsideBand(l.z, -desc.maxWaveDepth, desc.maxWaveHeight);
    return outsideXY2(l) + dz * dz;
}

float KyWaterSurface::reflectionDistSquared(const KyVector3& p) const {
    const KyVector3 l = toLocal(p);
    const float dz = outsideBand(l.z, -desc.maxWaveDepth, desc.reflectionHeight);
    // The offset is subtracted as a square: a distance of 5 with an offset of 3 gives 25 - 9 = 16,
    // not (5 - 3) squared. Within the offset the result is 0.
    return std::max(outsideXY2(l) + dz * dz - desc.reflectionOffset * desc.reflectionOffset, 0.0f);
}

float KyWaterSurface::sampleWaterMap(const KyVector3& p) const {
    if (!waterMap || waterMap->getWidth() <= 0) return 1.0f;
    const KyVector3 l = toLocal(p);
    const int32_t w = waterMap->getWidth(), h = waterMap->getHeight();
    // Clamp into the rectangle so that points outside read the edge texels.
    const float u = std::clamp((l.x + halfSize.x) / float(sizeX), 0.0f, 1.0f) * float(w - 1);
    const float v = std::clamp((l.y + halfSize.y) / float(sizeY), 0.0f, 1.0f) * float(h - 1);
    // On the far edge i is w - 1 and fu is 0, so the i + 1 read has no weight, but texel must
    // still accept that index. The same holds for j.
    const int32_t i = int32_t(u), j = int32_t(v);
    const float fu = u - float(i), fv = v - float(j);
    const float t00 = waterMap->texel(i, j), t10 = waterMap->texel(i + 1, j);
    const float t01 = waterMap->texel(i, j + 1), t11 = waterMap->texel(i + 1, j + 1);
    const float top = t00 + (t10 - t00) * fu;
    const float bottom = t01 + (t11 - t01) * fu;
    // The factor 1/255 rounds slightly above one; keep the result in [0, 1].
    return std::min((top + (bottom - top) * fv) * 0.003921569f, 1.0f);
}
