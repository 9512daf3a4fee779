/*
 * Renders the directional light's depth for successive slices of the camera's view and hands the
 * resulting matrices to scene shaders. For each slice, draw fits a light-space crop and a set of
 * culling planes, queues the commands that open and close its layer, and asks the draw and foliage
 * managers for their casters. Its last command copies a finished block into s_render, which
 * applyShadowConstants reads while drawing. Queued commands hold raw target pointers, so the
 * target may be replaced or released only after the queue has been flushed.
 */
#include "KyShadowRenderer.h"

#include "Ky3dDrawManager.h"
#include "KyCamera.h"
#include "KyFoliageManager.h"
#include "KyGfx.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLightManager.h"
#include "KyShaderProgram.h"
#include "KyShadowRenderTarget.h"

#include <cmath>
#include <cstring>

namespace {
using VpLayer = KyGfxSortViewportLayer;
using Translucency = KyGfxSortTranslucencyType;

// The block scene shaders read: written only by the publishing command (and
// cleared on the main thread, after a flush, when its target goes).
KyShadowRenderer::Constants s_render;

// Payload of the begin and end commands, kept in queue memory. It takes no reference on the
// target, so ensureTarget and the destructor must flush before they drop theirs.
struct KyShadowCascadeCommand {
    KyShadowRenderTarget* target;
    int32_t layer;
};

KyVector4 planeThrough(const KyVector3& normal, const KyVector3& point) {
    return KyVector4(normal.x, normal.y, normal.z, -dot(normal, point));
}

float planeDistance(const KyVector4& plane, const KyVector3& p) {
    return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

// A plane past the limit is dropped. That can only enlarge the volume, so extra casters may be
// drawn but none that belong are lost.
void addPlane(KyShadowRenderer::PlaneSet& set, const KyVector4& plane) {
    if (set.count < KyShadowRenderer::kMaxCasterPlanes) set.planes[set.count++] = plane;
}
}  // namespace

KyShadowRenderer::KyShadowRenderer() {
    for (KyMatrix& m : m_textureMatrices) std::memset(static_cast<void*>(&m), 0, sizeof(m));
}

KyShadowRenderer::~KyShadowRenderer() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    // Another renderer may have published since, so the shared block is reset only while it still
    // names this target.
    if (s_render.target == m_target) s_render = Constants();
    if (m_target) m_target->removeRef();
    m_target = nullptr;
}

void KyShadowRenderer::setSplits(float d1, float d2, float d3) {
    m_splits[1] = d1;
    m_splits[2] = d2;
    m_splits[3] = d3;
}

// Builds a right-handed frame whose third axis is -l, inverts it, then flips z so that depth grows
// along the light. A point 10 units ahead of position gets z = -10 from the inverse and 10 after
// the flip.
KyMatrix KyShadowRenderer::lightViewMatrix(const KyVector3& position, const KyVector3& direction) {
    const KyVector3 l = direction.normalized();
    // The helper vector must not be nearly parallel to l, or the cross product below would
    // collapse. Steep lights therefore take the one leaning along y, the others the one leaning
    // along z.
    const KyVector3 up = std::fabs(l.z) >= 0.707f ? KyVector3(0.237f, 1.0f, -0.173f) : KyVector3(0.237f, -0.173f, 1.0f);
    const KyVector3 x = cross(l, up).normalized();
    const KyVector3 y = cross(x, l);
    KyMatrix frame;
    frame.setRow(0, x, 0.0f);
    frame.setRow(1, y, 0.0f);
    frame.setRow(2, -l, 0.0f);
    frame.setRow(3, position, 1.0f);
    frame.invertOrthonormal();
    KyMatrix flip;
    flip.m[2][2] = -1.0f;
    return frame * flip;
}

void KyShadowRenderer::extrudeFrustum(const KyFrustum& frustum, const KyVector3& position,
                                      const KyVector3& direction, PlaneSet& out) {
    out.count = 0;
    const KyVector3 l = direction.normalized();
    addPlane(out, planeThrough(l, position));
    KyVector4 planes[KyFrustum::kPlaneCount];
    frustum.computePlanes(planes);
    float facing[KyFrustum::kPlaneCount];
    for (int i = 0; i < KyFrustum::kPlaneCount; ++i) {
        facing[i] = planes[i].x * l.x + planes[i].y * l.y + planes[i].z * l.z;
        // Plane normals point inwards, so a value of zero or less marks a face the light leaves
        // through or grazes. Faces it enters through are left out, because a caster beyond them
        // can still throw its shadow inside.
        if (facing[i] <= 0.0f) addPlane(out, planes[i]);
    }
    KyVector3 corners[8];
    frustum.computeCorners(corners);
    using P = KyFrustum::Plane;
    // Each edge by its two corners and the two planes that meet there.
    struct Edge {
        int a, b;
        P p, q;
    };
    static const Edge kEdges[12] = {
        {0, 1, P::kNear, P::kBottom}, {1, 2, P::kNear, P::kRight}, {2, 3, P::kNear, P::kTop},
        {3, 0, P::kNear, P::kLeft},   {4, 5, P::kFar, P::kBottom},  {5, 6, P::kFar, P::kRight},
        {6, 7, P::kFar, P::kTop},     {7, 4, P::kFar, P::kLeft},    {0, 4, P::kLeft, P::kBottom},
        {1, 5, P::kRight, P::kBottom}, {2, 6, P::kRight, P::kTop},  {3, 7, P::kLeft, P::kTop},
    };
    const KyVector3 centre =
        frustum.origin + frustum.direction * ((frustum.nearDistance + frustum.farDistance) * 0.5f);
    for (const Edge& e : kEdges) {
        // Only an edge between an entered and a left face lies on the silhouette seen from the
        // light. With a zero product, the grazed face already contains the light direction and was
        // kept above, so no extra plane is needed.
        if (facing[e.p] * facing[e.q] >= 0.0f) continue;
        KyVector3 n = cross(corners[e.a] - corners[e.b], l);
        if (n.normalize() <= 0.0f) continue;
        KyVector4 plane = planeThrough(n, corners[e.a]);
        // The corner order does not fix which way the normal points, so a point inside the frustum
        // decides the sign.
        if (planeDistance(plane, centre) < 0.0f) plane = KyVector4(-plane.x, -plane.y, -plane.z, -plane.w);
        addPlane(out, plane);
    }
}

KyMatrix KyShadowRenderer::cropMatrix(const KyVector3& lo, const KyVector3& hi, int size) {
    // Rounds the extent up to 1/32 unit and maps it onto the clip range of width 2: a width of 10
    // gives 64 / 320 = 0.2. Depth below maps onto a range of 1 instead. Each extent must be above
    // zero.
    const float sx = 64.0f / std::ceil(32.0f * (hi.x - lo.x));
    const float sy = 64.0f / std::ceil(32.0f * (hi.y - lo.y));
    const float sz = 64.0f / std::ceil(64.0f * (hi.z - lo.z));
    const float h = float(size) * 0.5f;
    // One texel is 1/h in clip space, so the offset moves in whole texels and shadow edges do not
    // crawl as the camera moves. With size 1024, sx 0.2 and a middle of 3.3, -337.92 rounds up to
    // -337 texels.
    const float ox = std::ceil(sx * (-(lo.x + hi.x) * 0.5f) * h) / h;
    const float oy = std::ceil(sy * (-(lo.y + hi.y) * 0.5f) * h) / h;
    const float oz = std::ceil(-lo.z * sz * 64.0f) / 64.0f;
    return KyMatrix(KyVector4(sx, 0, 0, 0), KyVector4(0, sy, 0, 0), KyVector4(0, 0, sz, 0), KyVector4(ox, oy, oz, 1));
}

void KyShadowRenderer::ensureTarget() {
    if (m_target && m_target->getLayerCount() == cascadeCount && m_target->getWidth() == mapSize) return;
    KyGfxSort* sort = KyGfxSort::instance();
    if (sort) sort->flush();
    // The shared block must not keep a pointer to a target whose reference is about to be dropped.
    if (s_render.target == m_target) s_render.target = nullptr;
    if (m_target) m_target->removeRef();
    m_target = nullptr;
    if (KyGfx* gfx = KyGfx::instance()) m_target = gfx->createShadowRenderTarget(mapSize, mapSize, cascadeCount);
    ++m_targetCreations;
    s_render.target = m_target;
}

void KyShadowRenderer::draw(const KyCamera& camera, uint32_t zoneMask) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort || cascadeCount < 1 || cascadeCount > kMaxCascades || mapSize <= 0) return;
    ensureTarget();
    if (!m_target) return;

    const float n = camera.getNear(), f = camera.getFar();
    m_splits[0] = n;
    // This overwrites a distance given to setSplits when there are fewer than four cascades: with
    // two, entry 2 becomes the far distance. Splits must be set again before the count is raised.
    m_splits[cascadeCount] = f;
    for (int i = 0; i <= cascadeCount; ++i) m_normalisedSplits[i] = f > n ? (m_splits[i] - n) / (f - n) : 0.0f;

    KyVector3 lightPosition(0.0f, 0.0f, 500.0f), lightDirection(0.0f, 0.0f, -1.0f);
    if (const KyLightManager* lights = KyLightManager::instance()) {
        lightPosition = lights->directionalLight.position;
        lightDirection = lights->directionalLight.direction;
    }
    const KyVector3 l = lightDirection.normalized();
    const KyMatrix view = lightViewMatrix(lightPosition, l);
    // The view matrix takes row vectors, so the light's world-space axes stand in its columns.
    const KyVector3 axisX(view.m[0][0], view.m[1][0], view.m[2][0]);
    const KyVector3 axisY(view.m[0][1], view.m[1][1], view.m[2][1]);

    KyGfxDrawShadowParams params;
    params.eye = camera.getEye();
    params.sizeCullFactor = rejectionScale;
    params.zoneMask = zoneMask;
    params.cascadeCount = 1;

    Ky3dDrawManager* drawManager = Ky3dDrawManager::instance();
    for (int k = 0; k < cascadeCount; ++k) {
        sort->setViewportLayer(VpLayer(uint32_t(VpLayer::Shadow1) + uint32_t(k)));
        auto* begin = static_cast<KyShadowCascadeCommand*>(sort->allocateCommandData(sizeof(KyShadowCascadeCommand), 8));
        *begin = {m_target, k};
        sort->submitCommand(Translucency::Begin, 0, &beginCascadeCallback);
        auto* end = static_cast<KyShadowCascadeCommand*>(sort->allocateCommandData(sizeof(KyShadowCascadeCommand), 8));
        *end = {m_target, k};
        // The end command is submitted ahead of the casters, so the order relies on the queue
        // sorting by translucency type, not on the order of submission.
        sort->submitCommand(Translucency::End, 0, &endCascadeCallback);

        KyVector3 centre;
        // A sphere's light-space box keeps its size however the camera turns, which keeps the crop
        // scale steady.
        const float radius = camera.getFrustumSliceSphere(m_normalisedSplits[k], m_normalisedSplits[k + 1], centre);
        const KyVector3 c = view.transformPoint(centre);
        const float r = radius + 1.0f / float(mapSize);
        const KyVector3 lo(c.x - r, c.y - r, 0.0f), hi(c.x + r, c.y + r, c.z + r);
        m_cropMatrices[k] = view * cropMatrix(lo, hi, mapSize);
        // Maps clip x and y from -1..1 to 0..1 with y flipped, plus half a texel. With 1024
        // texels, clip x = -1 lands on 0.5/1024, the centre of the first texel.
        const float e = 0.5f + 0.5f / float(mapSize);
        const KyMatrix t(KyVector4(0.5f, 0, 0, 0), KyVector4(0, -0.5f, 0, 0), KyVector4(0, 0, 1, 0),
                         KyVector4(e, e, 0, 1));
        m_textureMatrices[k] = m_cropMatrices[k] * t;

        PlaneSet& casters = m_casterPlanes[k];
        if (k == cascadeCount - 1) {
            KyFrustum slice = camera.getFrustum();
            // The bounds belong to the near distance, so they grow with it to keep the same
            // opening angle: near 0.5 and a split at 75 give a scale of 150.
            const float scale = n > 0.0f ? m_splits[k] / n : 1.0f;
            slice.nearDistance = m_splits[k];
            slice.farDistance = m_splits[k + 1];
            slice.upBound *= scale;
            slice.rightBound *= scale;
            slice.update();
            extrudeFrustum(slice, lightPosition, l, casters);
        } else {
            casters.count = 0;
            // Light-space coordinates are measured from the light position, so its projections
            // turn the box limits into world-space planes. With hi.x = 10 and px = 4, a point at
            // 14 along axisX lies exactly on the first plane.
            const float px = dot(axisX, lightPosition), py = dot(axisY, lightPosition), pz = dot(l, lightPosition);
            addPlane(casters, KyVector4(-axisX.x, -axisX.y, -axisX.z, hi.x + px));
            addPlane(casters, KyVector4(axisX.x, axisX.y, axisX.z, -(lo.x + px)));
            addPlane(casters, KyVector4(-axisY.x, -axisY.y, -axisY.z, hi.y + py));
            addPlane(casters, KyVector4(axisY.x, axisY.y, axisY.z, -(lo.y + py)));
            addPlane(casters, KyVector4(-l.x, -l.y, -l.z, hi.z + pz));
            addPlane(casters, KyVector4(l.x, l.y, l.z, -(lo.z + pz)));
        }
        // Each cascade's casters are gathered under its own layer, with its
        // crop matrix as the one cascade matrix of the draw parameters.
        if (drawManager) {
            params.planeCount = casters.count;
            for (int i = 0; i < casters.count; ++i) params.planes[i] = casters.planes[i];
            params.cascadeMatrices[0] = m_cropMatrices[k];
            params.flag = uint8_t(k);
            drawManager->drawShadow(params);
        }
        // This must follow drawShadow above, during which trees add their cards to the shadow
        // buckets submitted here. The matrix and flag are set again because that branch is skipped
        // without a draw manager.
        if (KyFoliageManager* foliage = KyFoliageManager::instance()) {
            params.cascadeMatrices[0] = m_cropMatrices[k];
            params.flag = uint8_t(k);
            foliage->submitShadowBuckets(params);
        }
    }

    sort->setViewportLayer(VpLayer::World);
    auto* block = static_cast<Constants*>(sort->allocateCommandData(sizeof(Constants), 16));
    *block = Constants();
    for (int k = 0; k < kMaxCascades; ++k) {
        if (k < cascadeCount)
            block->textureMatrices[k] = m_textureMatrices[k];
        else
            std::memset(static_cast<void*>(&block->textureMatrices[k]), 0, sizeof(KyMatrix));
    }
    block->target = m_target;
    block->cascadeCount = cascadeCount;
    block->mapSize = mapSize;
    sort->submitCommand(Translucency::Begin, 0, &publishCallback);
}

// The default states go first, since they could otherwise undo the cull mode chosen for the
// casters.
void KyShadowRenderer::beginCascadeCallback(void* data) {
    const auto* c = static_cast<const KyShadowCascadeCommand*>(data);
    KyGfx* gfx = KyGfx::instance();
    if (KyGfxUtil* util = KyGfxUtil::instance()) util->setDefaultRenderStates();
    gfx->setShadowRenderTarget(c->target, c->layer);
    gfx->setCullMode(KyGfxCullMode::Front);
}

void KyShadowRenderer::endCascadeCallback(void*) {
    KyGfx* gfx = KyGfx::instance();
    if (KyGfxUtil* util = KyGfxUtil::instance()) util->setDefaultRenderStates();
    gfx->setCullMode(KyGfxCullMode::Back);
}

const KyShadowRenderer::Constants& KyShadowRenderer::getRenderConstants() { return s_render; }

// Copies by value, so s_render does not depend on the queue's memory once the command has run.
void KyShadowRenderer::publishCallback(void* data) { s_render = *static_cast<const Constants*>(data); }

KyShadowRenderer::Handles KyShadowRenderer::initShadowConstants(KyShaderProgram* program) {
    Handles h;
    if (!program) return h;
    h.shadowMapSampler = program->getSamplerIndexByName("gShadowMap");
    if (h.shadowMapSampler >= 0) h.textureMatrices = program->getConstantByName("gShadowTextureMatrices");
    return h;
}

void KyShadowRenderer::applyShadowConstants(const Handles& handles, KyShaderProgram* program) {
    if (!handles.textureMatrices || !program) return;
    // A count of zero means nothing has been published since the block was last reset; the full
    // array is uploaded then.
    const int count = s_render.cascadeCount > 0 ? s_render.cascadeCount : kMaxCascades;
    program->setConstantMatrixArray(handles.textureMatrices, s_render.textureMatrices, count);
    if (KyGfx* gfx = KyGfx::instance()) gfx->setShadowTexture(handles.shadowMapSampler, s_render.target);
}
