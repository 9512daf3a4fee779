#pragma once
// The value object every view is drawn through: view and projection with
// their products and inverses, fields of view and clip distances, a frustum
// with six culling planes, and the environment settings blended at the eye.
//
// World: X right, Y forward, Z up. View space looks down -Z with Y up; the
// projection maps view depth to 0 at the near plane and 1 at the far plane
// (clip w = -z). Screen positions are fractions in [0, 1] with y growing
// downwards; screen depth is the linear fraction between near and far.
// Culling is valid once both a projection and a view have been set.
#include "KyAabb.h"
#include "KyFrustum.h"
#include "KyGfxSettings.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyVector3.h"
#include "KyVector4.h"

class KyCamera {
public:
    // Fills the settings blended at a camera; the wiring step installs the
    // render-pass layer's. Without one, updateGfxSettings gives the default settings.
    using GfxSettingsBlend = void (*)(const KyCamera& camera, KyGfxSettings& out);

    KyCamera();

    // Vertical field of view in radians, aspect width/height, clip distances.
    // Resets the tile counts to 1; updates the frustum and planes when asked.
    void setProjection(float fovV, float aspect, float nearDistance, float farDistance, bool updateFrustum = true);
    void setProjectionHorizontal(float fovH, float aspect, float nearDistance, float farDistance,
                                 bool updateFrustum = true);
    // Look-at; a degenerate direction or up gives a camera looking along +Y
    // with Z up. Always updates the frustum and planes.
    void setViewMatrix(const KyVector3& eye, const KyVector3& target, const KyVector3& up);
    // Narrows the projection to tile (column, row) of a columns x rows grid
    // (row 0 at the top, column 0 at the left). Frustum and planes keep the
    // whole view, so culling is unchanged.
    void setProjectionTile(int column, int row, int columns, int rows);
    void setVelocity(const KyVector3& velocity) { m_velocity = velocity; }

    void updateGfxSettings();
    static void setGfxSettingsBlend(GfxSettingsBlend blend) { s_gfxSettingsBlend = blend; }

    // Sign-bit test against the six planes; touching counts as visible.
    bool isSphereVisible(const KyVector3& centre, float radius) const;
    bool isAabbVisible(const KyAabb& box) const;
    bool isAabbVisible(const KyAabb& box, const KyMatrix& transform) const;

    KyVector3 screenToWorld(float x, float y, float depth) const;
    // (x, y, depth); points behind the camera are not treated specially.
    KyVector3 worldToScreen(const KyVector3& p) const;
    // Sphere enclosing the slice of the view volume between two depth
    // fractions; returns the radius.
    float getFrustumSliceSphere(float startDepth, float endDepth, KyVector3& centre) const;

    const KyVector3& getEye() const { return m_eye; }
    const KyVector3& getTarget() const { return m_target; }
    const KyVector3& getVelocity() const { return m_velocity; }
    const KyMatrix& getProjection() const { return m_projection; }
    const KyMatrix& getView() const { return m_view; }
    const KyMatrix& getViewProjection() const { return m_viewProjection; }
    const KyMatrix& getInverseProjection() const { return m_inverseProjection; }
    // Rows right, up, back, eye: the inverse of the view.
    const KyMatrix& getViewAxes() const { return m_viewAxes; }
    // Rows right, forward, up, eye.
    const KyMatrix& getCameraTransform() const { return m_cameraTransform; }
    float getFovH() const { return m_fovH; }
    float getFovV() const { return m_fovV; }
    float getAspect() const { return m_aspect; }
    float getNear() const { return m_near; }
    float getFar() const { return m_far; }
    float getTanHalfFovH() const { return m_tanHalfFovH; }
    float getTanHalfFovV() const { return m_tanHalfFovV; }
    const KyFrustum& getFrustum() const { return m_frustum; }
    const KyVector4* getPlanes() const { return m_planes; }
    float getTileColumns() const { return m_tileColumns; }
    float getTileRows() const { return m_tileRows; }
    const KyGfxSettings& getGfxSettings() const { return m_gfxSettings; }
    KyGfxSettings& getGfxSettings() { return m_gfxSettings; }

private:
    void finishProjection(bool updateFrustum);
    void updateFrustum();

    KyVector3 m_eye;
    KyVector3 m_target;
    KyVector3 m_velocity;
    KyMatrix m_projection;
    KyMatrix m_view;
    KyMatrix m_viewProjection;
    KyMatrix m_inverseProjection;
    KyMatrix m_viewAxes;
    KyMatrix m_cameraTransform{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    float m_fovH = 0.0f;
    float m_fovV = 0.0f;
    float m_aspect = 1.0f;
    float m_near = 1.0f;
    float m_far = 2.0f;
    float m_tanHalfFovH = 0.0f;
    float m_tanHalfFovV = 0.0f;
    KyFrustum m_frustum;
    KyVector4 m_planes[KyFrustum::kPlaneCount];
    float m_tileColumns = 1.0f;
    float m_tileRows = 1.0f;
    KyGfxSettings m_gfxSettings;

    inline static KyHook<void(const KyCamera& camera, KyGfxSettings& out)> s_gfxSettingsBlend{
        "KyCamera.gfxSettingsBlend"};
};
