/*
 * Builds view-dependent triangle meshes for the water surfaces on a worker and draws them from a
 * second buffer set. kick copies the cameras and starts a build, which culls and splits each
 * visible surface into square patches, matches their edges to coarser neighbours and fills
 * vertices, indices and draw records. flip waits for the build and swaps the sets; commands queued
 * by drawSurface then draw the records of their surface. The worker owns the build set, patch list
 * and counts while it runs, so the main thread must wait for it before touching them.
 */
#include "KyWaterRenderer.h"

#include "KyFrustum.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyScratchPad.h"
#include "KyViewportManager.h"
#include "KyWater.h"
#include "KyWaterMapAsset.h"
#include "KyWaterSurface.h"
#include "KyWaterTexture.h"

#include <algorithm>
#include <cmath>

namespace {
// Ratio of a square's half diagonal to its half side, used for the circle around a patch.
constexpr float kSqrt2 = 1.4142135f;

// The offsets every template starts with, in units of the half size.
constexpr float kCommonOffsets[17][2] = {
    {0, 0},       {-0.5f, 0},     {0, -0.5f},  {0.5f, 0},  {0, 0.5f},  {-0.5f, -0.5f},
    {0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}, {-1, 0},  {0, -1},    {1, 0},
    {0, 1},       {-1, -1},       {1, -1},     {1, 1},     {-1, 1}};

// Per side in the order -x, -y, +x, +y: its mask bit, the two extra vertices
// a fine side adds, its coarse triangles and its fine ones (A = -1, B = -2).
struct KyWaterTemplateSide {
    // Must agree with the kMinusX, kMinusY, kPlusX and kPlusY bits, since neighbour masks made of
    // those select the template.
    uint16_t bit;
    float a[2], b[2];
    int coarse[2][3];
    int fine[4][3];
};
// A coarse side has vertices one half size apart, a fine side half of that. A neighbour twice as
// large with a fine side has the same spacing as this patch's coarse side, so the two edges share
// their vertices and no crack opens.
constexpr KyWaterTemplateSide kTemplateSides[4] = {
    {1, {-1, 0.5f}, {-1, -0.5f}, {{8, 16, 9}, {5, 9, 13}}, {{8, 16, -1}, {8, -1, 9}, {5, 9, -2}, {5, -2, 13}}},
    {4, {-0.5f, -1}, {0.5f, -1}, {{5, 13, 10}, {6, 10, 14}}, {{5, 13, -1}, {5, -1, 10}, {6, 10, -2}, {6, -2, 14}}},
    {2, {1, -0.5f}, {1, 0.5f}, {{6, 14, 11}, {7, 11, 15}}, {{6, 14, -1}, {6, -1, 11}, {7, 11, -2}, {7, -2, 15}}},
    {8, {0.5f, 1}, {-0.5f, 1}, {{7, 15, 12}, {8, 12, 16}}, {{7, 15, -1}, {7, -1, 12}, {8, 12, -2}, {8, -2, 16}}},
};
// Common to all templates; the triangles along the rim come from the sides. With four fine sides a
// patch has 25 vertices and 16 + 16 = 32 triangles, with four coarse ones 17 vertices and 24
// triangles.
constexpr int kInnerTriangles[16][3] = {{0, 1, 5}, {0, 5, 2},  {0, 2, 6},  {0, 6, 3},  {0, 3, 7},  {0, 7, 4},
                                        {0, 4, 8}, {0, 8, 1},  {1, 8, 9},  {1, 9, 5},  {2, 5, 10}, {2, 10, 6},
                                        {3, 6, 11}, {3, 11, 7}, {4, 7, 12}, {4, 12, 8}};

KyVector3 gridPoint(const KyVector2& c, float z) { return {c.x, c.y, z}; }
}  // namespace

KyWaterRenderer::KyWaterRenderer(bool threaded)
    : m_threaded(threaded), m_worker([this] { threadProc(); }) {
    m_texture = std::make_unique<KyWaterTexture>();
    for (int m = 0; m < kTemplateCount; ++m) m_templates[m] = buildPatchTemplate(m);
    m_patches.reserve(512);
    for (BufferSet& s : m_sets) {
        s.vertices.reserve(10000);
        s.indices.reserve(30000);
    }
    m_debugLines.reserve(2048);
    // Started last, once the templates and buffers that a build uses are ready.
    m_worker.start("KyWaterRenderer");
}

KyWaterRenderer::~KyWaterRenderer() {
    // A build under way writes into this object's members, so it has to finish before the thread
    // quits and they are destroyed.
    sync();
    m_worker.quit();
    m_texture.reset();
}

// A set bit in the mask marks a side that meets a coarser neighbour. Mask 1 makes −x coarse: the
// −y side's extra vertices become 17 and 18, and the template has 23 vertices and 16 + 2 + 12 = 30
// triangles.
KyWaterPatchTemplate KyWaterRenderer::buildPatchTemplate(int mask) {
    KyWaterPatchTemplate t;
    for (const auto& o : kCommonOffsets) t.offsets.push_back({o[0], o[1]});
    int extra[4][2];
    for (int s = 0; s < 4; ++s) {
        const KyWaterTemplateSide& side = kTemplateSides[s];
        // Leaves extra[s] unset; coarse sides never read it, as their triangles have no negative
        // indices.
        if (mask & side.bit) continue;
        extra[s][0] = int(t.offsets.size());
        t.offsets.push_back({side.a[0], side.a[1]});
        extra[s][1] = int(t.offsets.size());
        t.offsets.push_back({side.b[0], side.b[1]});
    }
    for (const auto& tri : kInnerTriangles)
        for (int v : tri) t.indices.push_back(uint16_t(v));
    for (int s = 0; s < 4; ++s) {
        const KyWaterTemplateSide& side = kTemplateSides[s];
        if (mask & side.bit) {
            for (const auto& tri : side.coarse)
                for (int v : tri) t.indices.push_back(uint16_t(v));
        } else {
            // Maps the placeholders to the added vertices: −1 picks extra[s][0], −2 picks
            // extra[s][1].
            for (const auto& tri : side.fine)
                for (int v : tri) t.indices.push_back(uint16_t(v >= 0 ? v : extra[s][-v - 1]));
        }
    }
    return t;
}

int16_t KyWaterRenderer::packSlope(float slope) {
    const float scaled = slope * 32767.0f;
    // True for NaN alone. It and the two limits must be dealt with before the cast, because
    // converting a float outside the int16 range is undefined.
    if (!(scaled == scaled)) return 0;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32767.0f) return -32767;
    // Rounds half away from zero: slope 0.5 scales to 16383.5 and is stored as 16384. Slopes
    // beyond ±1 were saturated above.
    return int16_t(scaled >= 0.0f ? scaled + 0.5f : scaled - 0.5f);
}

// Covers the 2^powX × 2^powY grid with squares as large as its short side. For powX = 3 and powY =
// 1, h is 1 and four roots sit at x = 1, 3, 5, 7 with y = 1. Both long sides are surface edges for
// each root, the short ones just for the first and last.
void KyWaterRenderer::buildRootPatches(int32_t powX, int32_t powY, std::vector<KyWaterPatch>& out) {
    auto root = [&](float cx, float cy, float h, uint16_t edges) {
        KyWaterPatch p;
        p.center = {cx, cy};
        p.parentCenter = p.center;
        p.halfSize = h;
        p.edgeMask = edges;
        out.push_back(p);
    };
    if (powX > powY) {
        const float h = float(1 << powY) * 0.5f;
        const int n = 1 << (powX - powY);
        for (int i = 0; i < n; ++i)
            root((2 * i + 1) * h, h, h,
                 uint16_t(kMinusY | kPlusY | (i == 0 ? kMinusX : 0) | (i == n - 1 ? kPlusX : 0)));
    } else if (powY > powX) {
        const float h = float(1 << powX) * 0.5f;
        const int n = 1 << (powY - powX);
        for (int i = 0; i < n; ++i)
            root(h, (2 * i + 1) * h, h,
                 uint16_t(kMinusX | kPlusX | (i == 0 ? kMinusY : 0) | (i == n - 1 ? kPlusY : 0)));
    } else {
        const float h = float(1 << powX) * 0.5f;
        root(h, h, h, kMinusX | kPlusX | kMinusY | kPlusY);
    }
}

// --- main thread ---------------------------------------------------------------------------

void KyWaterRenderer::setDetail(float detail) {
    detail = KyWater::heldDetail(detail);
    // A larger detail both allows smaller patches and splits them from farther away: 1 gives a
    // size of 2 and a ratio of 4, 2 gives 1 and 8.
    m_minPatchSize = 2.0f / detail;
    m_lodRatio = 4.0f * detail;
}

void KyWaterRenderer::kick() {
    // While builds are not being drawn, the work is just noted as owed, and flip makes up for it
    // if a frame is drawn after all.
    m_buildOwed = !m_buildsDrawn;
    if (m_buildOwed) return;
    m_pending = true;
    // An earlier build may still be writing the set that is cleared below.
    m_worker.waitDone();
    // Ticks without a frame hand-off in between (frames not drawn) build
    // again: the newest build replaces the one not yet handed over, or every
    // build would be drawn, stacked, with its wakes where they were then.
    if (m_builtSinceFlip) {
        clearSet(m_sets[m_buildIndex]);
        m_counts = FrameCounts();
    }
    // Set even if no surface turns out to be visible, so that flip swaps in the empty set instead
    // of keeping old water.
    m_builtSinceFlip = true;
    if (const KyWater* water = KyWater::instance()) setDetail(water->detail);
    // The cameras are copied so that the build does not depend on viewports changing while it
    // runs.
    m_cameraCount = 0;
    if (const KyViewportManager* vm = KyViewportManager::instance()) {
        m_cameraCount = std::min(vm->getViewportCount(), int(kMaxViewports));
        for (int i = 0; i < m_cameraCount; ++i) m_cameras[i] = vm->getViewport(i).camera;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Must be set before the worker is woken: threadProc returns without building when the
        // flag is clear.
        m_kickFlag = true;
        m_doneFlag = false;
    }
    m_worker.kick();
    // Without threading the build still runs on the worker, but it has finished when kick returns.
    if (!m_threaded) sync();
}

void KyWaterRenderer::clearSet(BufferSet& set) {
    // Clearing a vector keeps its capacity, so later builds reuse the memory.
    set.vertices.clear();
    set.indices.clear();
    for (auto& list : set.draws) list.clear();
    m_debugLines.clear();
}

void KyWaterRenderer::sync() {
    // Repeated calls are cheap: after the first wait nothing is pending until the next kick.
    if (!m_pending) return;
    m_worker.waitDone();
    m_pending = false;
}

void KyWaterRenderer::flip() {
    if (m_buildOwed) {
        const bool drawn = m_buildsDrawn;
        // Set for the length of the call, as kick would otherwise only mark the build as owed
        // again. The sync below then waits for it, so the frame gets a fresh build.
        m_buildsDrawn = true;
        kick();
        m_buildsDrawn = drawn;
    }
    sync();
    // A second hand-off with no build in between (an extra frame drawn in
    // the same tick, such as a screenshot) keeps the set being drawn rather
    // than swapping in an empty one.
    if (!m_builtSinceFlip) return;
    m_builtSinceFlip = false;
    std::swap(m_buildIndex, m_drawIndex);
    // Empties the set drawn until now. Draw commands queued for it must have run by this point,
    // because they look up the draw set when they execute.
    clearSet(m_sets[m_buildIndex]);
    m_maxVertices = std::max(m_maxVertices, m_counts.vertices);
    m_maxIndices = std::max(m_maxIndices, m_counts.indices);
    m_lastCounts = m_counts;
    m_counts = FrameCounts();
}

void KyWaterRenderer::drawSurface(const KyWaterSurface* surface, const KyWaterShader* shader,
                                  const KyCamera& camera) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort || !surface || !shader || !shader->getMaterial()) return;
    if (!camera.getFrustum().isBoxVisible(surface->worldBounds, KyMatrix::kIdentity)) return;
    const float farPlane = camera.getFar();
    const float distance = std::sqrt(surface->distSquared(camera.getEye()));
    // The sort depth is a fraction of the far distance, at most 1: 250 units with a far plane at
    // 1000 give 0.25. Without a positive far plane the surface sorts as farthest.
    const float depth = farPlane > 0.0f ? std::min(distance / farPlane, 1.0f) : 1.0f;
    // The command keeps plain pointers, so the renderer and the shader must outlive the queued
    // frame. The surface pointer is merely compared with those in the records.
    auto* command = static_cast<Command*>(sort->allocateCommandData(sizeof(Command), alignof(Command)));
    *command = Command{this, shader, surface};
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::WaterColor, shader->getMaterial(), nullptr,
                                       &KyWaterRenderer::drawCommand, depth);
}

// --- drawing side --------------------------------------------------------------------------

void KyWaterRenderer::drawCommand(void* data) {
    const auto* command = static_cast<const Command*>(data);
    command->renderer->drawRecords(*command);
}

void KyWaterRenderer::drawRecords(const Command& command) const {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfx* gfx = KyGfx::instance();
    if (!sort || !gfx) return;
    const BufferSet& set = m_sets[m_drawIndex];
    // Draws without foam go through the shader's foam-free twin where it has
    // one, in the records' order; the command's material is bound again at
    // the end.
    const KyWaterShader* twin = command.shader->getFoamFreeShader();
    KyGfxSortMaterial* const own = command.shader->getMaterial();
    KyGfxSortMaterial* bound = own;
    for (const KyWaterSurfaceDraw& r : set.draws[sort->getRenderViewport()]) {
        // A viewport's list mixes the records of all surfaces built for it; this command draws
        // those of its own surface.
        if (r.surface != command.surface || r.indexCount == 0) continue;
        const KyWaterShader* by = r.foamFree && twin ? twin : command.shader;
        if (by->getMaterial() != bound) {
            sort->bindMaterialInDraw(bound, by->getMaterial());
            bound = by->getMaterial();
        }
        // Unlike gridToWorld, this matrix has no half-size shift, although the vertices run from 0
        // to the surface's size; the sizes are passed to setConstants next to it.
        KyMatrix world = KyMatrix::rotationZ(r.rotationZ);
        world.setTranslation(r.position);
        by->setConstants(r.position.z, world, {r.sizeX, r.sizeY}, m_texture.get(), r.foamFree);
        if (wireframe) gfx->setFillMode(KyGfxFillMode::Wireframe);
        // The indices count from the record's first vertex, so the vertex pointer has to start
        // there as well.
        gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(r.vertexCount),
                                    uint32_t(r.indexCount / 3), &set.indices[size_t(r.firstIndex)],
                                    &set.vertices[size_t(r.firstVertex)]);
        if (wireframe) gfx->setFillMode(KyGfxFillMode::Solid);
    }
    // The queue still takes the command's own material to be bound, so it must be so again on
    // return.
    if (bound != own) sort->bindMaterialInDraw(bound, own);
}

// --- worker ----------------------------------------------------------------------------------

void KyWaterRenderer::threadProc() {
    // Held for the whole build, so kick cannot change the flags halfway through.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_kickFlag) return;
    buildAll();
    m_kickFlag = false;
    m_doneFlag = true;
}

void KyWaterRenderer::buildAll() {
    const KyWater* water = KyWater::instance();
    if (!water) return;
    for (int v = 0; v < m_cameraCount; ++v) {
        const KyFrustum& frustum = m_cameras[v].getFrustum();
        // A surface seen by two cameras is built twice, since its patches depend on the distance
        // to each camera.
        for (const KyWaterSurface* s : water->getSurfaces())
            if (frustum.isBoxVisible(s->worldBounds, KyMatrix::kIdentity)) buildSurface(*s, m_cameras[v], v);
    }
}

void KyWaterRenderer::buildSurface(const KyWaterSurface& surface, const KyCamera& camera, int viewport) {
    m_builtSinceFlip = true;
    Build b;
    b.surface = &surface;
    b.camera = camera;
    // Wraps the index into range, which works as long as kMaxViewports is a power of two.
    b.viewport = viewport & (kMaxViewports - 1);
    b.maxWaveDepth = surface.desc.maxWaveDepth;
    b.maxWaveHeight = surface.desc.maxWaveHeight;
    b.minRecursionDepth = surface.desc.minRecursionDepth;
    KyMatrix offset;
    offset.setTranslation({-float(surface.sizeX) * 0.5f, -float(surface.sizeY) * 0.5f, 0.0f});
    // Patches live in grid coordinates from 0 to the surface's size. The shift applies first and
    // centres them, so for sizeX = 64 the grid's x = 0 lands at −32 before the surface's own
    // transform.
    b.gridToWorld = offset * surface.transform;

    m_patches.clear();
    std::vector<KyWaterPatch> roots;
    buildRootPatches(surface.desc.sizeXLog2, surface.desc.sizeYLog2, roots);
    for (size_t i = 0; i < roots.size(); ++i) {
        const KyWaterPatch& r = roots[i];
        // Roots are numbered along the longer side. The pair is the root's cell at depth 0, from
        // which refinePatch derives the cells it looks up in the water map.
        const int32_t ix = roots.size() > 1 && surface.desc.sizeXLog2 > surface.desc.sizeYLog2 ? int32_t(i) : 0;
        const int32_t iy = roots.size() > 1 && surface.desc.sizeYLog2 > surface.desc.sizeXLog2 ? int32_t(i) : 0;
        refinePatch(b, 0, ix, iy, r.center, r.halfSize, r.edgeMask, r.center);
    }
    ++m_counts.surfaces;
    // Stored before the early return too, so a surface without visible patches leaves an empty
    // list and not that of the surface before it.
    m_lastPatches = m_patches;
    if (m_patches.empty()) return;
    computeNeighbourMasks(b);
    // Far patches go first so that nearer water blends over them. The stable sort keeps patches at
    // equal distance in a fixed order.
    std::stable_sort(m_patches.begin(), m_patches.end(),
                     [](const KyWaterPatch& a, const KyWaterPatch& c) { return a.distance > c.distance; });
    m_lastPatches = m_patches;

    BufferSet& set = m_sets[m_buildIndex];
    KyWaterSurfaceDraw record;
    record.surface = &surface;
    record.position = surface.desc.position;
    record.rotationZ = surface.desc.rotationZ;
    record.sizeX = float(surface.sizeX);
    record.sizeY = float(surface.sizeY);
    record.maxWaveDepth = b.maxWaveDepth;
    record.maxWaveHeight = b.maxWaveHeight;
    record.firstVertex = int32_t(set.vertices.size());
    record.firstIndex = int32_t(set.indices.size());
    fillPatches(b, record);
    m_counts.patches += int32_t(m_patches.size());
    m_patches.clear();
}

void KyWaterRenderer::refinePatch(const Build& b, int32_t depth, int32_t ix, int32_t iy, const KyVector2& c,
                                  float h, uint16_t edges, const KyVector2& parent) {
    const KyAabb box({c.x - h, c.y - h, -b.maxWaveDepth}, {c.x + h, c.y + h, b.maxWaveHeight});
    // The box spans the full wave range, so a patch whose waves reach into view is kept. Rejecting
    // it here drops everything below it as well.
    if (!b.camera.getFrustum().isBoxVisible(box, b.gridToWorld)) return;
    if (useClipMaps && b.surface->desc.waterMapAsset &&
        !b.surface->desc.waterMapAsset->isWater(depth, ix, iy))
        return;
    const float distance = patchDistance(b, c, h);
    // With ratio 4 and minimum size 2, a patch of half size 8 at distance 30 splits (3.75), while
    // one of half size 4 there does not (7.5). Half size 1 is never split for distance. Depths
    // below minRecursionDepth split regardless.
    const bool subdivide =
        depth < b.minRecursionDepth || (distance / h <= m_lodRatio && h > 0.5f * m_minPatchSize);
    if (subdivide) {
        const float q = h * 0.5f;
        // Each child keeps just the surface edges it touches: the one at −x, −y keeps bits 1 and
        // 4, hence the mask 5. Doubling the cell indices matches the finer grid one depth down.
        refinePatch(b, depth + 1, 2 * ix, 2 * iy, {c.x - q, c.y - q}, q, uint16_t(edges & 5), c);
        refinePatch(b, depth + 1, 2 * ix + 1, 2 * iy, {c.x + q, c.y - q}, q, uint16_t(edges & 6), c);
        refinePatch(b, depth + 1, 2 * ix + 1, 2 * iy + 1, {c.x + q, c.y + q}, q, uint16_t(edges & 10), c);
        refinePatch(b, depth + 1, 2 * ix, 2 * iy + 1, {c.x - q, c.y + q}, q, uint16_t(edges & 9), c);
        return;
    }
    KyWaterPatch p;
    p.center = c;
    p.parentCenter = parent;
    p.halfSize = h;
    p.distance = distance;
    p.edgeMask = edges;
    p.depth = uint16_t(depth);
    m_patches.push_back(p);
}

float KyWaterRenderer::patchDistance(const Build& b, const KyVector2& c, float h) const {
    const float midZ = (b.maxWaveHeight - b.maxWaveDepth) * 0.5f;
    const KyVector3 world = b.gridToWorld.transformPoint(gridPoint(c, midZ));
    const KyVector3& eye = b.camera.getEye();
    const float dx = eye.x - world.x, dy = eye.y - world.y;
    // The patch is treated as an upright cylinder around its square, so the result does not depend
    // on the surface's rotation and is 0 inside. With h = 10 the radius is 14.14, and an eye 50
    // units away measures 35.86.
    const float horizontal = std::max(std::sqrt(dx * dx + dy * dy) - h * kSqrt2, 0.0f);
    // Takes off half the wave range around midZ: height 4 and depth 2 give a middle of 1 and a
    // half range of 3, covering −2 to 4.
    const float vertical = std::max(std::fabs(eye.z - world.z) - (b.maxWaveHeight + b.maxWaveDepth) * 0.5f, 0.0f);
    return std::sqrt(horizontal * horizontal + vertical * vertical);
}

void KyWaterRenderer::computeNeighbourMasks(const Build& b) {
    for (KyWaterPatch& p : m_patches) {
        const float h = p.halfSize;
        const float x0 = p.center.x - h, x1 = p.center.x + h, y0 = p.center.y - h, y1 = p.center.y + h;
        uint16_t mask = 0;
        for (const KyWaterPatch& q : m_patches) {
            // Compares all pairs but counts larger patches alone: the finer side of an edge
            // adapts, the coarser one keeps its own vertices.
            if (!(q.halfSize > h)) continue;
            const float H = q.halfSize;
            const float qx0 = q.center.x - H, qx1 = q.center.x + H, qy0 = q.center.y - H, qy1 = q.center.y + H;
            // Strict comparisons, so patches that meet only at a corner are not neighbours.
            const bool yOverlap = y0 < qy1 && qy0 < y1;
            const bool xOverlap = x0 < qx1 && qx0 < x1;
            // Exact equality works because centres and half sizes come from halving powers of two,
            // which floats hold without rounding.
            if (x0 == qx1 && yOverlap) mask |= kMinusX;
            if (x1 == qx0 && yOverlap) mask |= kPlusX;
            if (y0 == qy1 && xOverlap) mask |= kMinusY;
            if (y1 == qy0 && xOverlap) mask |= kPlusY;
        }
        // Beyond the boundary the surface's neighbour is the coarser patch
        // the camera would see there.
        if (p.edgeMask != 0 && p.depth > b.minRecursionDepth) {
            // The parent's half size. Moving the parent's centre by 2H gives the square of that
            // size just across the edge: with h = 1 and a parent at (2, 2), the −x one is centred
            // at (−2, 2). Up to minRecursionDepth splitting is forced there too, so those depths
            // need no test.
            const float H = 2.0f * h;
            const struct { uint16_t bit; float dx, dy; } sides[4] = {
                {kMinusX, -2 * H, 0}, {kPlusX, 2 * H, 0}, {kMinusY, 0, -2 * H}, {kPlusY, 0, 2 * H}};
            for (const auto& s : sides) {
                if (!(p.edgeMask & s.bit)) continue;
                const KyVector2 moved{p.parentCenter.x + s.dx, p.parentCenter.y + s.dy};
                // The opposite of refinePatch's distance test: a square this far away would have
                // stayed whole, so the edge must be coarse.
                if (patchDistance(b, moved, H) / H > m_lodRatio) mask |= s.bit;
            }
        }
        p.neighbourMask = mask;
    }
}

void KyWaterRenderer::fillPatches(const Build& b, KyWaterSurfaceDraw& record) {
    BufferSet& set = m_sets[m_buildIndex];
    auto* scratch = static_cast<KyWaterRenderVertex*>(getScratchPad(kScratchPadSlotWater));
    const float surfaceZ = b.gridToWorld.m[3][2];
    const KyWater* water = KyWater::instance();
    auto finish = [&](KyWaterSurfaceDraw& r) {
        // Closes a record by measuring how far the shared buffers have grown since it began. The
        // list receives a copy, so the caller can reuse the record for the next range.
        r.vertexCount = int32_t(set.vertices.size()) - r.firstVertex;
        r.indexCount = int32_t(set.indices.size()) - r.firstIndex;
        m_counts.vertices += r.vertexCount;
        m_counts.indices += r.indexCount;
        set.draws[b.viewport].push_back(r);
    };
    for (const KyWaterPatch& patch : m_patches) {
        const KyWaterPatchTemplate& t = m_templates[patch.neighbourMask & 15];
        const int32_t n = int32_t(t.offsets.size());
        // 16-bit indices address one record's vertices: a patch that would
        // pass the range starts the surface's next record.
        if (int32_t(set.vertices.size()) - record.firstVertex + n > kMaxRecordVertices) {
            finish(record);
            // Back to 0 so that the foam test further down does not close the new record while it
            // is still empty.
            record.patchCount = 0;
            record.firstVertex = int32_t(set.vertices.size());
            record.firstIndex = int32_t(set.indices.size());
        }
        for (int32_t i = 0; i < n; ++i) {
            const KyVector2& o = t.offsets[size_t(i)];
            const KyVector3 w = b.gridToWorld.transformPoint(
                {patch.center.x + o.x * patch.halfSize, patch.center.y + o.y * patch.halfSize, 0.0f});
            KyWaterRenderVertex& v = scratch[i];
            // The scratch vertices are reused from patch to patch; the reset stops slopes and foam
            // of the previous one from carrying over.
            v = KyWaterRenderVertex();
            v.x = w.x;
            v.y = w.y;
            v.height = w.z;
        }
        if (water) {
            KyWaterSurfaceDataParams q;
            q.vertCount = n;
            // Template vertices 13 to 16 are the corners. A rotated surface turns them, so the
            // world box needs the extremes of all four.
            float minX = scratch[13].x, maxX = minX, minY = scratch[13].y, maxY = minY;
            for (int i = 14; i <= 16; ++i) {
                minX = std::min(minX, scratch[i].x);
                maxX = std::max(maxX, scratch[i].x);
                minY = std::min(minY, scratch[i].y);
                maxY = std::max(maxY, scratch[i].y);
            }
            q.bounds = KyAabb({minX, minY, surfaceZ}, {maxX, maxY, surfaceZ});
            // Template vertex 0 is the patch's middle, and the radius below reaches its corners.
            q.center = {scratch[0].x, scratch[0].y, surfaceZ};
            q.radius = patch.halfSize * kSqrt2;
            q.surface = const_cast<KyWaterSurface*>(b.surface);
            q.verts = scratch;
            q.stride = int32_t(sizeof(KyWaterRenderVertex));
            q.renderLayout = 1;
            water->getSurfaceData(q);
        }
        bool foamFree = splitFoamFree;
        // A single vertex with foam makes the whole patch count as foamy. With splitFoamFree off
        // the flag stays false and foam never splits a record.
        for (int32_t i = 0; i < n && foamFree; ++i) foamFree = !(scratch[i].foam > 0.0f);
        // Patches must stay in far-to-near order, so a change of foam starts a new record instead
        // of grouping: foamy, free, foamy gives three records.
        if (record.patchCount > 0 && foamFree != record.foamFree) {
            finish(record);
            record.patchCount = 0;
            record.firstVertex = int32_t(set.vertices.size());
            record.firstIndex = int32_t(set.indices.size());
        }
        record.foamFree = foamFree;
        const int32_t base = int32_t(set.vertices.size());
        // Rebases the template's indices to the record: with the record starting at vertex 100 and
        // the patch at 125, index 3 becomes 28. The vertex limit above keeps the sum within 16
        // bits.
        for (uint16_t index : t.indices) set.indices.push_back(uint16_t(index + (base - record.firstVertex)));
        for (int32_t i = 0; i < n; ++i) {
            const KyWaterRenderVertex& v = scratch[i];
            if (showNormals) {
                m_debugLines.push_back({v.x, v.y, v.height});
                // (−dHdx, −dHdy, 1) is the surface normal before normalising, so steeper water
                // gives longer lines.
                m_debugLines.push_back({v.x - v.dHdx, v.y - v.dHdy, v.height + 1.0f});
            }
            const KyVector2& o = t.offsets[size_t(i)];
            KyWaterPatchVertex out;
            // Stored in grid coordinates, not world ones, since the draw applies the world matrix;
            // the height is likewise relative to the surface.
            out.x = patch.center.x + o.x * patch.halfSize;
            out.y = patch.center.y + o.y * patch.halfSize;
            out.height = v.height - surfaceZ;
            out.slopeX = packSlope(v.dHdx);
            out.slopeY = packSlope(v.dHdy);
            out.foam = v.foam;
            set.vertices.push_back(out);
        }
        ++record.patchCount;
    }
    // The last record is still open after the loop. buildSurface returns early when there are no
    // patches, so it is not empty.
    finish(record);
}
