/*
 * Shapes an inclined stretch of water by adding one ramp wave to the base class's surface.
 * makeDesc gathers the size, place and slope values into a record, which onPostLoad uses to create
 * the wave and updateWave to describe it again. The static profile functions give the slope in
 * closed form, and faceCorners reduces it to three flat quads that picking and drawing share.
 * m_wave is null before post-load and after release, and the methods that use it check for that.
 */
#include "KyWaterRampEntity.h"

#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfx.h"
#include "KyGfxUtil.h"
#include "KyMathUtil.h"
#include "KyPercentageProperty.h"
#include "KyTransformComponent.h"
#include "KyWater.h"

#include <algorithm>
#include <vector>

const KyTypeRecord KyWaterRampEntity::kTypeRecord{"KyWaterRampEntity", &KyWaterSurfaceEntity::kTypeRecord};

namespace {
const KyColor kRampGridYellow{255, 255, 0, 255};
const KyColor kRampGridGrey{128, 128, 128, 255};

// This factor makes the eased ends and the straight middle meet in both height and slope. For r =
// 0.5 it is 1 / (1.5 * 0.5) = 1.333. The range test keeps the divisor from being zero at 0 and 2.
float easeFactor(float r) { return r > 0.0f && r < 2.0f ? 1.0f / ((2.0f - r) * r) : 0.0f; }
}  // namespace

KyWaterRampEntity::KyWaterRampEntity() {
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Z Size", m_zSize));
    getProperties().add(new KyPercentageProperty("Transition Ratio %", m_transitionRatio));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Flow Speed", m_flowSpeed));
}

KyWaterRampEntity::~KyWaterRampEntity() { destroyWave(); }

// Parabolas at both ends join a straight middle. With zSize 2 and r = 0.5 the join lies at y =
// 0.5, where the middle gives 2 * 0.5 * 1.333 * 0.5 = 0.667 and the parabola 1 - 0.25 * 1.333 =
// 0.667. The parabola's slope falls to zero at y = 1, so the ramp runs out level.
float KyWaterRampEntity::profileHeight(float zSize, float r, float y) {
    const float k = easeFactor(r);
    float f;
    if (std::abs(y) > 1.0f - r)
        f = y >= 0.0f ? 1.0f - (1.0f - y) * (1.0f - y) * k : (y + 1.0f) * (y + 1.0f) * k - 1.0f;
    else
        f = 2.0f * r * k * y;
    return zSize * 0.5f * f;
}

// The straight middle's formula taken at y = 1 - r, so 0.667 for r = 0.5.
float KyWaterRampEntity::middleEndHeight(float r) { return (1.0f - r) * 2.0f * r * easeFactor(r); }

float KyWaterRampEntity::getProfileHeight(float /*x*/, float y) const {
    return profileHeight(m_zSize, m_transitionRatio, y);
}

KyWaterRampWaveDesc KyWaterRampEntity::makeDesc() const {
    KyWaterRampWaveDesc d;
    const KyTransformComponent* t = getTransform();
    d.position = t->getWorldPosition();
    d.size = {sizeXf(), sizeYf(), m_zSize};
    // Only the turn about z is passed to the wave.
    d.rotationZ = t->getWorldRotation().z;
    d.transitionRatio = m_transitionRatio;
    d.flowSpeed = m_flowSpeed;
    return d;
}

void KyWaterRampEntity::onPostLoad() {
    KyWaterSurfaceEntity::onPostLoad();
    // A repeated post-load keeps the existing wave, whose reference would otherwise be lost.
    if (m_wave) return;
    if (KyWater* water = KyWater::instance()) m_wave = water->createRampWave(makeDesc());
}

void KyWaterRampEntity::onPreRelease() {
    KyWaterSurfaceEntity::onPreRelease();
    destroyWave();
}

void KyWaterRampEntity::destroyWave() {
    KyWaterRampWave* wave = m_wave;
    if (!wave) return;
    // Clearing the member first makes a second call do nothing, as when the destructor follows
    // onPreRelease.
    m_wave = nullptr;
    // The manager's reference keeps the wave alive through its removal.
    wave->removeRef();
    if (KyWater* water = KyWater::instance()) water->removeWave(wave);
}

void KyWaterRampEntity::updateWave() {
    // Transform changes that arrive before post-load find no wave and are skipped; onPostLoad
    // reads the current transform anyway.
    if (m_wave) m_wave->modify(makeDesc());
}

void KyWaterRampEntity::onTransformChanged() {
    KyWaterSurfaceEntity::onTransformChanged();
    updateWave();
}

// The eased ends are approximated by flat quads. For a ratio of 0.5 the middle runs from y -0.5, z
// -0.667 to y 0.5, z 0.667, and the ends go on from there to -1 and 1. Corners go round each quad,
// because the callers split it into triangles 0-1-2 and 2-3-0.
void KyWaterRampEntity::faceCorners(KyVector3 (&f)[3][4]) const {
    const float d = 1.0f - m_transitionRatio, e = middleEndHeight(m_transitionRatio);
    const KyVector3 middle[4] = {{-1, -d, -e}, {1, -d, -e}, {1, d, e}, {-1, d, e}};
    const KyVector3 low[4] = {{-1, -1, -1}, {1, -1, -1}, {1, -d, -e}, {-1, -d, -e}};
    const KyVector3 high[4] = {{-1, d, e}, {1, d, e}, {1, 1, 1}, {-1, 1, 1}};
    std::copy(middle, middle + 4, f[0]);
    std::copy(low, low + 4, f[1]);
    std::copy(high, high + 4, f[2]);
}

KyMatrix KyWaterRampEntity::scaledWorld() const {
    KyMatrix scale;
    // The corners span -1 to 1, so half the size is the right factor: 20 metres become -10 to 10.
    scale.m[0][0] = sizeXf() * 0.5f;
    scale.m[1][1] = sizeYf() * 0.5f;
    scale.m[2][2] = m_zSize * 0.5f;
    return scale * getTransform()->getWorldTransform();
}

bool KyWaterRampEntity::collideLayout(const KyVector3& start, KyVector3& end) {
    KyVector3 faces[3][4];
    faceCorners(faces);
    const KyMatrix frame = scaledWorld();
    bool hit = false;
    for (const auto& face : faces) {
        KyVector3 c[4];
        for (int i = 0; i < 4; ++i) c[i] = frame.transformPoint(face[i]);
        KyVector3 point;
        if (KyMathUtil::intersectSegmentTriangle(c[0], c[1], c[2], start, end, point)) {
            // Shortening the segment at once means that later triangles can only be hit in front
            // of this point, so the last hit found is the nearest.
            end = point;
            hit = true;
        }
        if (KyMathUtil::intersectSegmentTriangle(c[2], c[3], c[0], start, end, point)) {
            end = point;
            hit = true;
        }
    }
    return hit;
}

void KyWaterRampEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    const KyMatrix vp = params.camera ? params.camera->getViewProjection() : KyMatrix::kIdentity;
    KyVector3 faces[3][4];
    faceCorners(faces);
    const KyMatrix scaled = scaledWorld() * vp;
    for (const auto& f : faces) {
        const KyVector3 tris[6] = {f[0], f[1], f[2], f[2], f[3], f[0]};
        gfx->drawTriangles3d(getShaderDesc().diffuseColor, tris, 6, scaled);
    }

    // The patch grid, flat in metres.
    const int32_t X = std::max(sizeX, 1), Y = std::max(sizeY, 1);
    const int32_t shift = std::clamp(minRecursionDepth, 0, 16);
    // The longer side gets more patches: 40 by 10 gives 4 by 1, and a shift of 2 makes that 16 by
    // 4. The 64-bit type leaves room for large sizes at the full shift of 16.
    const int64_t nx = int64_t(std::max(1, X / Y)) << shift, ny = int64_t(std::max(1, Y / X)) << shift;
    const float hx = float(X) * 0.5f, hy = float(Y) * 0.5f;
    // Drawing keeps no more than kMaxDrawPoints points, so a deep recursion
    // from data neither reserves nor fills more than that.
    const size_t cap = size_t(KyGfxUtil::kMaxDrawPoints);
    std::vector<KyVector3> points;
    // Two points for each inner line: 16 by 4 patches have 15 + 3 lines, so 36 points.
    points.reserve(std::min(size_t((nx + ny) * 2 - 4), cap));
    // Starting at 1 and stopping before nx leaves out the outer edges.
    for (int64_t j = 1; j < nx && points.size() < cap; ++j) {
        const float x = -hx + float(X) * float(j) / float(nx);
        points.push_back({x, -hy, 0.0f});
        points.push_back({x, hy, 0.0f});
    }
    for (int64_t j = 1; j < ny && points.size() < cap; ++j) {
        const float y = -hy + float(Y) * float(j) / float(ny);
        points.push_back({-hx, y, 0.0f});
        points.push_back({hx, y, 0.0f});
    }
    // A single patch has no inner lines, so there is nothing to draw.
    if (points.empty()) return;
    // The points are already in metres, so the plain world transform is used here and not
    // scaledWorld.
    gfx->drawPrimitives3d(KyGfxPrimitiveType::LineList, params.draw ? kRampGridYellow : kRampGridGrey, points.data(),
                          int(points.size()), getTransform()->getWorldTransform() * vp);
}
