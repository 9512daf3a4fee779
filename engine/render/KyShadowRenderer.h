#pragma once
// Cascaded shadow maps of the directional light: every frame and viewport the
// composer sets the cascade count, map size and split distances and calls
// draw, which queues, per cascade k, the caster pass into layer k of a
// depth-only array target at viewport layer Shadow k+1 (the 3D draw
// manager's casters, then the foliage manager's shadow batches of cascade k),
// and then (at the World layer) the command that publishes the cascades' texture matrices for
// the scene shaders ("gShadowTextureMatrices", "gShadowMap").
//
// Threads: configuration and draw on the main thread; the published
// constants block and the shader hook are read on the drawing thread. The
// target is replaced only after a queue flush.
#include "KyFrustum.h"
#include "KyMatrix.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <cstdint>

class KyCamera;
class KyShaderProgram;
class KyShadowRenderTarget;
struct KyShaderConstant;

class KyShadowRenderer {
public:
    static constexpr int kMaxCascades = 4;
    static constexpr int kMaxCasterPlanes = 12;

    // What the last publishing command of the frame being drawn set.
    struct Constants {
        KyMatrix textureMatrices[kMaxCascades];  // zero beyond the cascade count
        KyShadowRenderTarget* target = nullptr;
        int32_t cascadeCount = 0;
        int32_t mapSize = 0;
    };
    // A scene program's handles; both absent when it lacks "gShadowMap".
    struct Handles {
        const KyShaderConstant* textureMatrices = nullptr;
        int shadowMapSampler = -1;
    };
    // A caster volume: planes (inside = positive) and their count.
    struct PlaneSet {
        KyVector4 planes[kMaxCasterPlanes];
        int count = 0;
    };

    KyShadowRenderer();
    ~KyShadowRenderer();
    KyShadowRenderer(const KyShadowRenderer&) = delete;
    KyShadowRenderer& operator=(const KyShadowRenderer&) = delete;

    int cascadeCount = 0;  // 1..4 when drawing
    int mapSize = 0;       // texels per side of every layer, a multiple of 32
    float rejectionScale = 0.0f;

    // Split distances [1], [2], [3] in metres along the view.
    void setSplits(float d1, float d2, float d3);
    // Main thread: queues the shadow pass of the current viewport (the queue's
    // key state names it) for `camera`.
    void draw(const KyCamera& camera, uint32_t zoneMask);

    KyShadowRenderTarget* getTarget() const { return m_target; }
    // Shadow targets created so far (each after a flush).
    int getTargetCreations() const { return m_targetCreations; }
    const KyMatrix& getTextureMatrix(int k) const { return m_textureMatrices[k]; }
    const KyMatrix& getCropMatrix(int k) const { return m_cropMatrices[k]; }
    float getSplit(int i) const { return m_splits[i]; }
    float getNormalisedSplit(int i) const { return m_normalisedSplits[i]; }
    const PlaneSet& getCasterPlanes(int k) const { return m_casterPlanes[k]; }

    // World → light space: x, y along the light frame's axes, z along the
    // light direction measured from the light position.
    static KyMatrix lightViewMatrix(const KyVector3& position, const KyVector3& direction);
    // The caster volume of `frustum` lit along `direction` from `position`.
    static void extrudeFrustum(const KyFrustum& frustum, const KyVector3& position, const KyVector3& direction,
                               PlaneSet& out);
    // The snapped crop of a light-space box for a map of `size` texels.
    static KyMatrix cropMatrix(const KyVector3& boxMin, const KyVector3& boxMax, int size);

    // --- the scene shaders' hook (composer's material extension) -------------
    static Handles initShadowConstants(KyShaderProgram* program);
    // Drawing thread.
    static void applyShadowConstants(const Handles& handles, KyShaderProgram* program);
    static const Constants& getRenderConstants();

private:
    static void beginCascadeCallback(void* data);
    static void endCascadeCallback(void* data);
    static void publishCallback(void* data);
    void ensureTarget();

    KyShadowRenderTarget* m_target = nullptr;  // one reference
    int m_targetCreations = 0;
    KyMatrix m_textureMatrices[kMaxCascades];
    KyMatrix m_cropMatrices[kMaxCascades];
    float m_splits[kMaxCascades + 1] = {0.0f, 3.0f, 15.0f, 75.0f, 0.0f};
    float m_normalisedSplits[kMaxCascades + 1] = {};
    PlaneSet m_casterPlanes[kMaxCascades];
};
