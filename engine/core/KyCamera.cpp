/*
 * Derives the matrices, frustum and culling planes of a view from a projection and a look-at. Both
 * setters recompute the view-projection product, so they may be called in either order. The
 * visibility tests read the stored planes, while the screen conversions read the matrices. A
 * projection tile is applied on top of a finished projection and changes the matrices only.
 */
#include "KyCamera.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
// Compared with squared lengths, so vectors shorter than about 0.000345 count as degenerate.
constexpr float kEpsilon = 1.1920929e-7f;  // 2^-23

bool longEnough(const KyVector3& v) { return v.lengthSquared() >= kEpsilon; }  // NaN fails
}  // namespace

KyCamera::KyCamera() = default;

void KyCamera::setProjection(float fovV, float aspect, float nearDistance, float farDistance, bool update) {
    m_fovV = fovV;
    m_aspect = aspect;
    m_near = nearDistance;
    m_far = farDistance;
    m_tanHalfFovV = std::tan(fovV * 0.5f);
    // The aspect scales the tangents, not the angles: 90 degrees vertical at 16:9 gives tangents 1
    // and 1.78, hence about 121 degrees horizontal.
    m_tanHalfFovH = m_tanHalfFovV * aspect;
    m_fovH = 2.0f * std::atan(m_tanHalfFovH);
    finishProjection(update);
}

void KyCamera::setProjectionHorizontal(float fovH, float aspect, float nearDistance, float farDistance,
                                       bool update) {
    m_fovH = fovH;
    m_aspect = aspect;
    m_near = nearDistance;
    m_far = farDistance;
    m_tanHalfFovH = std::tan(fovH * 0.5f);
    m_tanHalfFovV = m_tanHalfFovH / aspect;
    m_fovV = 2.0f * std::atan(m_tanHalfFovV);
    finishProjection(update);
}

void KyCamera::finishProjection(bool update) {
    const float n = m_near, f = m_far;
    // Points are row vectors. With near 1 and far 3, z = -1 gives (1.5 - 1.5) / 1 = 0 and z = -3
    // gives (4.5 - 1.5) / 3 = 1. Equal distances would divide by zero.
    m_projection = KyMatrix({1.0f / m_tanHalfFovH, 0, 0, 0}, {0, 1.0f / m_tanHalfFovV, 0, 0},
                            {0, 0, f / (n - f), -1.0f}, {0, 0, n * f / (n - f), 0});
    m_inverseProjection = m_projection;
    m_inverseProjection.invert();
    m_viewProjection = m_view * m_projection;
    // Without the update, culling keeps the previous frustum until the next setViewMatrix.
    if (update) updateFrustum();
    m_tileColumns = 1.0f;
    m_tileRows = 1.0f;
}

void KyCamera::setViewMatrix(const KyVector3& eye, const KyVector3& target, const KyVector3& up) {
    KyVector3 f = target - eye, r, u;
    // The axes are tested one after another because each is built from the one before. An `up`
    // parallel to the view direction gives a near-zero cross product, and then all three axes are
    // replaced together; the eye is kept.
    bool ok = longEnough(f);
    if (ok) {
        r = cross(f, up);
        ok = longEnough(r);
    }
    if (ok) {
        u = cross(r, f);
        ok = longEnough(u);
    }
    if (!ok) {
        f = KyVector3(0, 1, 0);
        r = KyVector3(1, 0, 0);
        u = KyVector3(0, 0, 1);
    }
    // The axes must be unit length for invertOrthonormal below to give the true inverse.
    r /= r.length();
    u /= u.length();
    f /= f.length();

    m_viewAxes.setRow(0, r, 0.0f);
    m_viewAxes.setRow(1, u, 0.0f);
    m_viewAxes.setRow(2, -f, 0.0f);
    m_viewAxes.setRow(3, eye, 1.0f);
    m_view = m_viewAxes;
    m_view.invertOrthonormal();
    m_viewProjection = m_view * m_projection;

    m_eye = eye;
    m_target = target;
    // The same axes again with forward as row 1 and up as row 2. updateFrustum reads these rows
    // and the eye, so they are stored before it is called.
    m_cameraTransform.setRow(0, r, 0.0f);
    m_cameraTransform.setRow(1, f, 0.0f);
    m_cameraTransform.setRow(2, u, 0.0f);
    m_cameraTransform.setRow(3, eye, 1.0f);
    updateFrustum();
}

void KyCamera::updateFrustum() {
    m_frustum.origin = m_eye;
    m_frustum.direction = m_cameraTransform.getRow(1);
    m_frustum.up = m_cameraTransform.getRow(2);
    m_frustum.right = m_cameraTransform.getRow(0);
    m_frustum.nearDistance = m_near;
    m_frustum.farDistance = m_far;
    m_frustum.upBound = m_near * m_tanHalfFovV;
    m_frustum.rightBound = m_near * m_tanHalfFovH;
    m_frustum.update();
    m_frustum.computePlanes(m_planes);
}

// Multiplies the current projection, so set a fresh projection before each tile or the tiles
// compound. The frustum must match that projection, because the offsets are taken from its bounds.
void KyCamera::setProjectionTile(int column, int row, int columns, int rows) {
    float cx = float(columns), cy = float(rows);
    // Bound over near distance is the tangent of the half angle. Column 0 of 2 gives ox = -tan,
    // which maps the view's horizontal range -1..0 onto the full -1..1.
    float ox = (float(column) - (cx - 1.0f) * 0.5f) * 2.0f * m_frustum.rightBound / m_frustum.nearDistance;
    float oy = -(float(row) - (cy - 1.0f) * 0.5f) * 2.0f * m_frustum.upBound / m_frustum.nearDistance;
    KyMatrix scale({cx, 0, 0, 0}, {0, cy, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    KyMatrix shear;
    shear.setRow(2, KyVector4(ox, oy, 1.0f, 0.0f));
    m_projection = scale * shear * m_projection;
    m_inverseProjection = m_projection;
    m_inverseProjection.invert();
    m_viewProjection = m_view * m_projection;
    m_tileColumns = cx;
    m_tileRows = cy;
}

// With a blend installed the settings are not reset first, so it receives the values of the
// previous call.
void KyCamera::updateGfxSettings() {
    if (!s_gfxSettingsBlend) m_gfxSettings = KyGfxSettings();
    s_gfxSettingsBlend(*this, m_gfxSettings);  // empty: logs once, the defaults stay
}

bool KyCamera::isSphereVisible(const KyVector3& c, float r) const {
    uint32_t signs = 0;
    for (const KyVector4& p : m_planes) {
        // Signed distance to an inward-facing plane plus the radius: distance -3 with radius 2
        // leaves -1, wholly outside, while radius 3 leaves 0 and passes. The sign bits are
        // gathered without branching.
        float s = p.x * c.x + p.y * c.y + p.z * c.z + p.w + r;
        uint32_t bits;
        std::memcpy(&bits, &s, sizeof(bits));
        signs |= bits;
    }
    return (signs & 0x80000000u) == 0;
}

bool KyCamera::isAabbVisible(const KyAabb& box) const {
    // Tests the sphere around the box, with half its diagonal as radius, so a box just outside a
    // plane can still pass.
    return isSphereVisible(box.getCenter(), distance(box.min, box.max) * 0.5f);
}

bool KyCamera::isAabbVisible(const KyAabb& box, const KyMatrix& transform) const {
    KyVector3 c;
    float r = box.getBoundingSphere(transform, c);
    return isSphereVisible(c, r);
}

KyVector3 KyCamera::screenToWorld(float x, float y, float depth) const {
    // Depth is linear, not a depth-buffer value: near 1, far 101 and depth 0.5 give z = -51.
    float zv = -(m_near + (m_far - m_near) * depth);
    float xv = (2.0f * x - 1.0f) * -zv / m_projection.m[0][0];
    // Multiplying by the negative zv, where x uses -zv, flips the axis: y = 0 gives the top edge.
    float yv = (2.0f * y - 1.0f) * zv / m_projection.m[1][1];
    return m_viewAxes.transformPoint(KyVector3(xv, yv, zv));
}

KyVector3 KyCamera::worldToScreen(const KyVector3& p) const {
    KyVector3 v = m_view.transformPoint(p);
    // v.z is negative in front of the camera, so dividing by it flips both signs; the formulas
    // undo screenToWorld.
    return {0.5f - (v.x * m_projection.m[0][0] / v.z) * 0.5f, (v.y * m_projection.m[1][1] / v.z + 1.0f) * 0.5f,
            (-v.z - m_near) / (m_far - m_near)};
}

float KyCamera::getFrustumSliceSphere(float startDepth, float endDepth, KyVector3& centre) const {
    auto slicePoints = [this](float fraction, KyVector3& axis, KyVector3& corner) {
        float zv = -(m_near + (m_far - m_near) * fraction);
        axis = m_viewAxes.transformPoint(KyVector3(0.0f, 0.0f, zv));
        // One corner is enough, since the four corners at a given depth are equally far from the
        // axis.
        corner = m_viewAxes.transformPoint(KyVector3(zv / m_projection.m[0][0], -zv / m_projection.m[1][1], zv));
    };
    KyVector3 axisS, cornerS, axisE, cornerE;
    slicePoints(startDepth, axisS, cornerS);
    slicePoints(endDepth, axisE, cornerE);
    float k = distanceSquared(axisS, axisE);
    float ns = distanceSquared(axisS, cornerS);
    float ne = distanceSquared(axisE, cornerE);
    // A slice of zero thickness (k = 0) takes the end point: the on-axis
    // solution would divide by zero.
    if (k > 0.0f && k + ns >= ne) {
        float len = std::sqrt(k);
        // Solves t * t + ns = (len - t)^2 + ne, the axis point equally far from both corners. For
        // k = 16, ns = 1, ne = 9, t is 24 / 8 = 3 and the radius sqrt(10). The condition above
        // keeps t within the slice.
        float t = (k + ne - ns) / (2.0f * len);
        centre = axisS + (axisE - axisS) * (t / len);
        return std::sqrt(t * t + ns);
    }
    // When the end is much wider, as with k = 1, ns = 1, ne = 9, a sphere of radius 3 around the
    // end point already covers the start corner, at squared distance 2.
    centre = axisE;
    return std::sqrt(ne);
}
