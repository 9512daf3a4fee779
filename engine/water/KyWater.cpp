/*
 * Keeps the live waves, the surfaces and the shaders, and answers height queries over them. A
 * surface is a leaf of the surface tree and has a wave tree of its own. Binding a wave puts a leaf
 * into the wave tree of a surface it reaches and chains that leaf to the wave, so that it can be
 * taken out again without a search. A query finds its surface, writes the base height and then
 * walks that surface's wave tree, where the waves add their share. Binding and surface changes
 * first wait for the physics step and the renderer's build.
 */
#include "KyWater.h"

#include "KyConfigManager.h"
#include "KyTickManager.h"
#include "KyWaterBankedTurnWave.h"
#include "KyWaterBumpWave.h"
#include "KyWaterDirectionalFlowWave.h"
#include "KyWaterDirectionalWave.h"
#include "KyWaterFlatWakeWave.h"
#include "KyWaterInfinitePointWave.h"
#include "KyWaterPointWave.h"
#include "KyWaterRampWave.h"
#include "KyWaterWakeWave.h"
#include "KyWaterWhirlpoolWave.h"
#include "KyWaterCircularOceanWave.h"
#include "KyWaterInfiniteOceanWave.h"
#include "KyWaterRectangularOceanWave.h"
#include "KyWaterRenderer.h"
#include "KyWaterShader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

namespace {
constexpr const char* kDetailKey = "Water/Detail";
// In the same order as the members array in readSettings, which pairs the two by index.
constexpr const char* kBoolKeys[] = {"Water/Reflection", "Water/Refraction", "Water/Wakes", "Water/NormalMap"};

KyWaterBox2 waveBox(const KyWaterWave* w) { return {w->boundsMin.x, w->boundsMin.y, w->boundsMax.x, w->boundsMax.y}; }
float centerX(const KyWaterWave* w) { return (w->boundsMin.x + w->boundsMax.x) * 0.5f; }
float centerY(const KyWaterWave* w) { return (w->boundsMin.y + w->boundsMax.y) * 0.5f; }
// Two kinds of leaf share one node type. In the surface tree child0 is the surface; in a surface's
// wave tree child0 is the wave and extra is the surface. The pool nodes chained to a wave hold
// leaves of the second kind.
KyWaterTree::Node* leafOf(const KyWaterPoolNode* n) { return static_cast<KyWaterTree::Node*>(n->value); }
KyWaterSurface* surfaceOf(const KyWaterTree::Node* leaf) { return static_cast<KyWaterSurface*>(leaf->child0); }

template <typename Vertex> Vertex& vertexAt(const KyWaterSurfaceDataParams& p, int32_t i) {
    // The index is widened before the multiplication, so that on a 64-bit platform a large batch
    // does not overflow 32 bits.
    return *reinterpret_cast<Vertex*>(static_cast<uint8_t*>(p.verts) + std::ptrdiff_t(i) * p.stride);
}

// The starting values every wave adds to: the base height and zeros.
void resetVertex(KyWaterPhysicsVertex& v, float z) {
    v.height = z;
    v.velocity = {0.0f, 0.0f, 0.0f};
}
void resetVertex(KyWaterRenderVertex& v, float z) {
    v.height = z;
    v.dHdx = v.dHdy = v.foam = 0.0f;
}
// Must run before the waves are walked, because they add to what is stored here. Resetting
// afterwards would wipe their sum.
void resetAll(const KyWaterSurfaceDataParams& p, float z) {
    for (int32_t i = 0; i < p.vertCount; ++i) {
        if (p.renderLayout) resetVertex(vertexAt<KyWaterRenderVertex>(p, i), z);
        else resetVertex(vertexAt<KyWaterPhysicsVertex>(p, i), z);
    }
}

// Waves reached by a query whose circle (center, radius) overlaps theirs
// strictly, and that the caller did not exclude.
void evaluateWaveLeaf(KyWaterSurfaceDataParams& p, const KyWaterTree::Node* leaf) {
    auto* wave = static_cast<KyWaterWave*>(leaf->child0);
    // At most four entries are read, whatever the count says.
    for (int32_t i = 0; i < p.excludedWaveCount && i < 4; ++i)
        if (p.excludedWaves[i] == wave) return;
    const float dx = p.center.x - wave->center.x, dy = p.center.y - wave->center.y;
    const float reach = p.radius + wave->radius;
    // Touching circles do not count: with radii 2 and 3 and centres 5 apart, 25 < 25 fails and the
    // wave is skipped. The negated form also drops a wave when a value is not a number.
    if (!(dx * dx + dy * dy < reach * reach)) return;
    // One wave can be bound to several surfaces, so the surface comes from the leaf and not from
    // the wave.
    p.currentSurface = static_cast<KyWaterSurface*>(leaf->extra);
    wave->getSurfaceData(p);
}

KyWaterBox2 queryBox(const KyWaterSurfaceDataParams& p) {
    return {p.bounds.min.x, p.bounds.min.y, p.bounds.max.x, p.bounds.max.y};
}
}  // namespace

KyWater::KyWater() = default;

KyWater::~KyWater() {
    // The renderer goes before the tree, which its worker may read.
    m_ownedRenderer.reset();
    delete m_surfaceTree;
}

bool KyWater::init(bool threadedRenderer) {
    m_threadedRenderer = threadedRenderer;
    // bindWave and addSurfaceToTree return early while there is no tree. The test keeps an
    // existing tree if init runs again.
    if (!m_surfaceTree) m_surfaceTree = new KyWaterTree(128, 64);
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyWater::tick, "Water");
        ticks->registerHandler(this, &KyWater::drawStats, "Final");
    }
    readSettings();
    if (!m_ownedRenderer) {
        m_ownedRenderer = std::make_unique<KyWaterRenderer>(threadedRenderer);
        // The plain pointer is the one tick and waitForReaders use, and setRenderer can point it
        // elsewhere. Ownership stays with m_ownedRenderer.
        m_renderer = m_ownedRenderer.get();
    }
    return true;
}

void KyWater::readSettings() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config) return;
    // A key missing from the configuration data keeps its default.
    if (const float* v = config->findFloat(kDetailKey)) {
        detail = *v;
        // The handler keeps the member in step with later changes of the setting. It is registered
        // under `this`, the tag by which release removes it.
        config->addFloatHandler(kDetailKey, this, [this](float value) { detail = value; });
    }
    bool* members[] = {&reflection, &refraction, &wakes, &normalMap};
    for (int i = 0; i < 4; ++i) {
        const bool* v = config->findBool(kBoolKeys[i]);
        if (!v) continue;
        // The lambda captures this copy of the pointer. Capturing the array by reference would
        // leave it dangling once the function returns.
        bool* member = members[i];
        *member = *v;
        config->addBoolHandler(kBoolKeys[i], this, [member](bool value) { *member = value; });
    }
}

// The order matters. Handlers go first, so that no setting change or tick arrives during the
// teardown; the waves follow while the tree and the renderer still exist; the renderer is synced
// before it is destroyed, and the tree goes last.
void KyWater::release() {
    if (KyConfigManager* config = KyConfigManager::instance()) {
        config->removeFloatHandler(kDetailKey, this);
        for (const char* key : kBoolKeys) config->removeBoolHandler(key, this);
    }
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    while (m_waves) removeWave(static_cast<KyWaterWave*>(m_waves->value));
    if (m_renderer) m_renderer->sync();
    m_renderer = nullptr;
    m_ownedRenderer.reset();
    m_dynamics = nullptr;
    m_statsPage = nullptr;
    // Surfaces belong to their creators and may outlive the manager's tree. A null leaf makes a
    // later updateSurface or removeSurface skip the deleted tree.
    for (KyWaterSurface* s : m_surfaces) s->treeLeaf = nullptr;
    delete m_surfaceTree;
    m_surfaceTree = nullptr;
}

// Called before water data is changed, since the readers take no locks. A reader that is idle
// costs just the test.
void KyWater::waitForReaders() {
    if (m_dynamics && m_dynamics->isStepping()) m_dynamics->sync();
    if (m_renderer && m_renderer->isBuildPending()) m_renderer->sync();
}

KyWaterWave* KyWater::addWave(KyWaterWave* wave) {
    wave->addRef();
    KyWaterPoolNode* n = m_nodePool.take(wave);
    n->next = m_waves;
    m_waves = n;
    bindWave(wave);
    return wave;
}

// Existing bindings are not looked for, so binding a wave twice would give a surface two leaves
// and count the wave twice. Use rebindWave for a wave that is already bound.
void KyWater::bindWave(KyWaterWave* wave) {
    waitForReaders();
    if (!m_surfaceTree) return;
    auto bind = [&](const KyWaterTree::Node* leaf) {
        bindWaveToSurface(wave, static_cast<KyWaterSurface*>(leaf->child0));
    };
    // The tree walk narrows the surfaces by their flat boxes; bindWaveToSurface then makes the
    // finer test, including the height.
    if (wave->bindsAtCenter()) m_surfaceTree->walkPoint(centerX(wave), centerY(wave), bind);
    else m_surfaceTree->walkBox(waveBox(wave), bind);
}

// A wave bound at its centre needs its middle height strictly inside the surface's band. Other
// waves need their circle to reach the surface and their height range to overlap the band. With a
// band of 0 to 10 and a wave from 8 to 14, the first kind tests 11 and is not bound, while the
// second tests 14 > 0 and 10 > 8 and is.
void KyWater::bindWaveToSurface(KyWaterWave* wave, KyWaterSurface* s) {
    float zc;
    if (wave->bindsAtCenter()) {
        zc = (wave->boundsMin.z + wave->boundsMax.z) * 0.5f;
        if (!(s->worldBounds.min.z < zc)) return;
    } else {
        const float d2 = s->distSquaredXY({wave->center.x, wave->center.y, 0.0f});
        // An unbounded radius squares to infinity, which every distance is below.
        const float r2 = wave->radius * wave->radius;
        if (!(d2 < r2 && wave->boundsMax.z > s->worldBounds.min.z)) return;
        zc = wave->boundsMin.z;
    }
    if (!(s->worldBounds.max.z > zc)) return;
    const KyWaterBox2 box = waveBox(wave);
    // The surface is stored as the leaf's extra value, from which evaluateWaveLeaf and unbindWave
    // read it back.
    KyWaterTree::Node* leaf = s->waveTree->insertLeaf(wave, box, s);
    if (wave->wakeKind != KyWaterWave::WakeKind::kNone) s->wakes.add(wave, box);
    // Chains the leaf to the wave, so that unbindWave can go straight to the trees that hold it.
    KyWaterPoolNode* n = m_nodePool.take(leaf);
    n->next = wave->bindings;
    wave->bindings = n;
}

void KyWater::unbindWave(KyWaterWave* wave) {
    waitForReaders();
    while (KyWaterPoolNode* n = wave->bindings) {
        KyWaterTree::Node* leaf = leafOf(n);
        // Read the surface before removeLeaf, after which the leaf belongs to the tree again.
        auto* surface = static_cast<KyWaterSurface*>(leaf->extra);
        if (wave->wakeKind != KyWaterWave::WakeKind::kNone) surface->wakes.remove(wave);
        surface->waveTree->removeLeaf(leaf);
        wave->bindings = n->next;
        m_nodePool.give(n);
    }
}

void KyWater::rebindWave(KyWaterWave* wave) {
    // Unbinding follows the stored chain and not the bounds, so the caller may change the wave's
    // bounds before calling this. Binding then uses the new ones.
    unbindWave(wave);
    bindWave(wave);
}

void KyWater::removeWave(KyWaterWave* wave) {
    // Walking the links instead of the nodes lets the first node be unlinked in the same way as a
    // later one.
    for (KyWaterPoolNode** link = &m_waves; *link; link = &(*link)->next) {
        KyWaterPoolNode* n = *link;
        if (n->value != wave) continue;
        *link = n->next;
        m_nodePool.give(n);
        unbindWave(wave);
        // Comes last because it may drop the final reference, and unbindWave still reads the wave.
        wave->removeRef();
        return;
    }
}

void KyWater::tick(float dt) {
    for (KyWaterPoolNode* n = m_waves; n;) {
        // Taken before the tick, because removeWave gives n back to the pool. A wave added during
        // the loop goes to the front of the list and is first ticked in the next pass.
        KyWaterPoolNode* next = n->next;
        auto* wave = static_cast<KyWaterWave*>(n->value);
        // Each wave runs on its own clock: a dt of 0.02 with a time factor of 0.5 advances it by
        // 0.01. A false result means the wave is done.
        if (!wave->tick(dt * wave->timeFactor)) removeWave(wave);
        n = next;
    }
    // Kicked after the loop, so that the build starts from waves already advanced and a list
    // without the finished ones.
    if (m_renderer) m_renderer->kick();
}

namespace {
template <typename Wave, typename Desc> Wave* createWaterWave(KyWater& water, const Desc& desc) {
    auto* wave = new Wave(desc);
    // The manager takes its own reference here, so the one from construction stays with the
    // caller.
    water.addWave(wave);
    return wave;
}
}  // namespace

KyWaterDirectionalWave* KyWater::createDirectionalWave(const KyWaterDirectionalWaveDesc& desc) {
    return createWaterWave<KyWaterDirectionalWave>(*this, desc);
}

KyWaterDirectionalFlowWave* KyWater::createDirectionalFlowWave(const KyWaterDirectionalFlowWaveDesc& desc) {
    return createWaterWave<KyWaterDirectionalFlowWave>(*this, desc);
}

KyWaterWhirlpoolWave* KyWater::createWhirlpoolWave(const KyWaterWhirlpoolWaveDesc& desc) {
    return createWaterWave<KyWaterWhirlpoolWave>(*this, desc);
}

KyWaterRampWave* KyWater::createRampWave(const KyWaterRampWaveDesc& desc) {
    return createWaterWave<KyWaterRampWave>(*this, desc);
}

KyWaterBumpWave* KyWater::createBumpWave(const KyWaterBumpWaveDesc& desc) {
    return createWaterWave<KyWaterBumpWave>(*this, desc);
}

KyWaterBankedTurnWave* KyWater::createBankedTurnWave(const KyWaterBankedTurnWaveDesc& desc) {
    return createWaterWave<KyWaterBankedTurnWave>(*this, desc);
}

KyWaterPointWave* KyWater::createPointWave(const KyWaterPointWaveDesc& desc) {
    return createWaterWave<KyWaterPointWave>(*this, desc);
}

KyWaterInfinitePointWave* KyWater::createInfinitePointWave(const KyWaterInfinitePointWaveDesc& desc) {
    return createWaterWave<KyWaterInfinitePointWave>(*this, desc);
}

KyWaterWakeWave* KyWater::createWakeWave(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& first) {
    // Wake waves also take their first parameters in the constructor, which the one-argument
    // helper above does not pass.
    auto* wave = new KyWaterWakeWave(desc, first);
    addWave(wave);
    return wave;
}

KyWaterFlatWakeWave* KyWater::createFlatWakeWave(const KyWaterWakeWaveDesc& desc,
                                                 const KyWaterWakeWaveParams& first) {
    auto* wave = new KyWaterFlatWakeWave(desc, first);
    addWave(wave);
    return wave;
}

KyWaterCircularOceanWave* KyWater::createCircularOceanWave(const KyWaterCircularOceanWaveDesc& desc) {
    return createWaterWave<KyWaterCircularOceanWave>(*this, desc);
}

KyWaterRectangularOceanWave* KyWater::createRectangularOceanWave(const KyWaterRectangularOceanWaveDesc& desc) {
    return createWaterWave<KyWaterRectangularOceanWave>(*this, desc);
}

KyWaterInfiniteOceanWave* KyWater::createInfiniteOceanWave(const KyWaterBaseOceanWaveDesc& desc) {
    return createWaterWave<KyWaterInfiniteOceanWave>(*this, desc);
}

void KyWater::enumWakeWaves(const KyVector3& position, KyWakeWaveEnumCB& callback) const {
    // The two wake classes are final: their kind stands for their records.
    forEachWakeWave(position, [&](KyWaterWave* wave, bool full, float distanceSq) {
        if (full) callback.onWakeWave(static_cast<KyWaterWakeWave*>(wave), distanceSq);
        else callback.onFlatWakeWave(static_cast<KyWaterFlatWakeWave*>(wave), distanceSq);
    });
}

const KyWaterPhysicsVertex& KyWater::getSurfaceDataAtPoint(KyWaterPhysicsVertex& out,
                                                           const KyVector3& position) const {
    // The record is filled with the no-water answer first, so that each early return below leaves
    // it complete.
    out.position = position;
    out.velocity = {0.0f, 0.0f, 0.0f};
    out.height = kKyNoWaterHeight;
    const KyWaterSurface* surface = findSurface(position, false);
    if (!surface) return out;
    out.height = surface->getZ();
    if (disableWaves) return out;
    KyWaterSurfaceDataParams p;
    p.vertCount = 1;
    p.bounds = KyAabb(position, position);
    p.center = position;
    p.verts = &out;
    p.stride = int32_t(sizeof(KyWaterPhysicsVertex));
    // The walk visits the leaves whose box holds the point; evaluateWaveLeaf then applies the
    // circle test.
    surface->waveTree->walkPoint(position.x, position.y,
                                 [&](const KyWaterTree::Node* leaf) { evaluateWaveLeaf(p, leaf); });
    return out;
}

const KyWaterRenderVertex& KyWater::getHeightAndSlopeAtPoint(KyWaterRenderVertex& out,
                                                             const KyVector3& position) const {
    out = {position.x, position.y, kKyNoWaterHeight, 0.0f, 0.0f, 0.0f};
    const KyWaterSurface* surface = findSurface(position, false);
    if (!surface) return out;
    out.height = surface->getZ();
    if (disableWaves) return out;
    KyWaterSurfaceDataParams p;
    p.vertCount = 1;
    p.bounds = KyAabb(position, position);
    p.center = position;
    p.verts = &out;
    p.stride = int32_t(sizeof(KyWaterRenderVertex));
    // Must agree with the type behind verts and with the stride, since the vertex code casts by
    // this flag.
    p.renderLayout = 1;
    surface->waveTree->walkPoint(position.x, position.y,
                                 [&](const KyWaterTree::Node* leaf) { evaluateWaveLeaf(p, leaf); });
    return out;
}

void KyWater::walkWaves(KyWaterSurfaceDataParams& p, const KyWaterSurface* surface) const {
    surface->waveTree->walkBox(queryBox(p), [&](const KyWaterTree::Node* leaf) { evaluateWaveLeaf(p, leaf); });
}

// Takes one of four routes: a surface named by the caller, no surface at all, one surface holding
// the whole query, or a surface looked up per vertex. Bounds, centre and radius must cover the
// vertices, because surfaces and waves are chosen by them. The three fields set first are
// overwritten whatever the caller put there.
void KyWater::getSurfaceData(KyWaterSurfaceDataParams& p) const {
    p.vertSurfaces = nullptr;
    p.currentSurface = nullptr;
    p.filterBySurface = 0;
    const auto single = [&](const KyWaterSurface* s) {
        resetAll(p, s->getZ());
        if (!disableWaves) walkWaves(p, s);
    };
    // A named surface is used without a check, so vertices outside it get its height too.
    if (p.surface) {
        single(p.surface);
        return;
    }
    KyWaterSurface* candidates[kMaxBatchSurfaces];
    int32_t count = 0;
    if (m_surfaceTree) {
        m_surfaceTree->walkBox(queryBox(p), [&](const KyWaterTree::Node* leaf) {
            KyWaterSurface* s = surfaceOf(leaf);
            // Candidates beyond the eighth are ignored, which keeps the array fixed in size and
            // the query free of allocation.
            if (count < kMaxBatchSurfaces && s->isInside(p.center, p.radius)) candidates[count++] = s;
        });
    }
    if (count == 0) {
        resetAll(p, kKyNoWaterHeight);
        return;
    }
    if (count == 1 && candidates[0]->containsQuery(p)) {
        single(candidates[0]);
        return;
    }
    // Chunks of at most kBatchChunk vertices, each with its own surface list,
    // so that any batch size is answered whole.
    KyWaterSurfaceDataParams chunk = p;
    // 2500 vertices make chunks of 1024, 1024 and 452. A chunk keeps the bounds and circle of the
    // whole batch, so wave selection does not depend on the split.
    for (int32_t first = 0; first < p.vertCount; first += kBatchChunk) {
        chunk.verts = static_cast<uint8_t*>(p.verts) + std::ptrdiff_t(first) * p.stride;
        chunk.vertCount = std::min(kBatchChunk, p.vertCount - first);
        assignVertexSurfaces(chunk, candidates, count);
    }
}

void KyWater::assignVertexSurfaces(KyWaterSurfaceDataParams& p, KyWaterSurface* const* candidates,
                                   int32_t count) const {
    // On the stack, so that threads asking at once each have their own list and nothing is
    // allocated.
    KyWaterSurface* vertSurfaces[kBatchChunk];
    for (int32_t i = 0; i < p.vertCount; ++i) {
        KyVector3 point;
        if (p.renderLayout) {
            const auto& v = vertexAt<KyWaterRenderVertex>(p, i);
            // A render vertex has no separate Z: the caller passes it in height. It must be read
            // here, before resetVertex overwrites it below.
            point = {v.x, v.y, v.height};
        } else {
            point = vertexAt<KyWaterPhysicsVertex>(p, i).position;
        }
        KyWaterSurface* found = nullptr;
        // The first candidate that holds the point wins, in the order the tree walk found them.
        for (int32_t c = 0; c < count && !found; ++c)
            if (candidates[c]->isInside(point, 0.0f)) found = candidates[c];
        vertSurfaces[i] = found;
        const float z = found ? found->getZ() : kKyNoWaterHeight;
        if (p.renderLayout) resetVertex(vertexAt<KyWaterRenderVertex>(p, i), z);
        else resetVertex(vertexAt<KyWaterPhysicsVertex>(p, i), z);
    }
    if (disableWaves) return;
    // Lets a wave be held to the vertices that lie on currentSurface. A wave bound to two
    // candidates is reached once for each, and without the filter a vertex could receive it twice.
    p.vertSurfaces = vertSurfaces;
    p.filterBySurface = 1;
    for (int32_t c = 0; c < count; ++c) walkWaves(p, candidates[c]);
    // The list dies with this call; leave no pointer to it behind.
    p.vertSurfaces = nullptr;
    p.currentSurface = nullptr;
}

KyWaterSurface* KyWater::findSurface(const KyVector3& position, bool highest) const {
    if (!m_surfaceTree) return nullptr;
    KyWaterSurface* kept = nullptr;
    float bestZ = kKyNoWaterHeight;
    m_surfaceTree->walkPoint(position.x, position.y, [&](const KyWaterTree::Node* leaf) {
        KyWaterSurface* s = surfaceOf(leaf);
        if (!highest) {
            if (s->isInside(position, 0.0f)) kept = s;
        } else if (s->isInsideOrAbove(position, 0.0f) && s->getZ() > bestZ) {
            // The comparison is strict, so among surfaces of equal Z the first one visited is
            // kept.
            bestZ = s->getZ();
            kept = s;
        }
    });
    return kept;
}

KyWaterSurface* KyWater::getNearestSurface(const KyVector3& position, float& outZ, float& outDistance) const {
    outZ = 0.0f;
    float best = 3.4028235e38f;
    KyWaterSurface* kept = nullptr;
    // Goes through the list and not the tree, so the nearest surface may be at any distance and is
    // found even without a tree. Squared distances are compared, and the root is taken once at the
    // end.
    for (KyWaterSurface* s : m_surfaces) {
        if (!s->desc.proceduralReflection || !(s->worldBounds.min.z < position.z)) continue;
        const float d = s->reflectionDistSquared(position);
        if (d < best) {
            best = d;
            outZ = s->getZ();
            kept = s;
        }
    }
    outDistance = std::sqrt(best);
    return kept;
}

float KyWater::getSurfaceZ(const KyVector3& position, const KyAabb& box) const {
    if (!m_surfaceTree) return kKyNoWaterHeight;
    const KyWaterSurface* kept = nullptr;
    float best = 3.4028235e38f;
    // The box picks the candidates and the position picks the nearest among them. A surface
    // outside the box is not considered, however close it is to the position.
    m_surfaceTree->walkBox({box.min.x, box.min.y, box.max.x, box.max.y}, [&](const KyWaterTree::Node* leaf) {
        const KyWaterSurface* s = surfaceOf(leaf);
        const float d = s->distSquared(position);
        if (d < best) {
            best = d;
            kept = s;
        }
    });
    return kept ? kept->getZ() : kKyNoWaterHeight;
}

KyWaterSurface* KyWater::createSurface(const KyWaterSurfaceDesc& desc, KyEntity* owner) {
    waitForReaders();
    auto* s = new KyWaterSurface(desc, owner);
    m_surfaces.push_back(s);
    // Keeps the list in rising Z; the stable sort leaves surfaces of equal Z in the order they
    // already had.
    std::stable_sort(m_surfaces.begin(), m_surfaces.end(),
                     [](const KyWaterSurface* a, const KyWaterSurface* b) { return a->getZ() < b->getZ(); });
    addSurfaceToTree(s);
    return s;
}

void KyWater::addSurfaceToTree(KyWaterSurface* s) {
    if (!m_surfaceTree) return;
    const KyWaterBox2 box = s->getBox2();
    s->treeLeaf = m_surfaceTree->insertLeaf(s, box);
    // Waves listed before this surface joined the tree were not tested against it, so they are
    // bound here. The box test does the work of bindWave's tree walk, with the same choice between
    // centre and box.
    for (KyWaterPoolNode* n = m_waves; n; n = n->next) {
        auto* wave = static_cast<KyWaterWave*>(n->value);
        const bool reaches = wave->bindsAtCenter() ? box.containsPoint(centerX(wave), centerY(wave))
                                                   : box.overlaps(waveBox(wave));
        if (reaches) bindWaveToSurface(wave, s);
    }
}

// Drops no reference: the surface still belongs to its owner. One that is not listed still has its
// leaf and bindings taken out.
void KyWater::removeSurface(KyWaterSurface* s) {
    waitForReaders();
    auto it = std::find(m_surfaces.begin(), m_surfaces.end(), s);
    if (it != m_surfaces.end()) m_surfaces.erase(it);
    removeSurfaceFromTree(s);
}

void KyWater::removeSurfaceFromTree(KyWaterSurface* s) {
    if (s->treeLeaf && m_surfaceTree) m_surfaceTree->removeLeaf(s->treeLeaf);
    s->treeLeaf = nullptr;
    // Unlink the bindings while their leaves still name the surface.
    for (KyWaterPoolNode* w = m_waves; w; w = w->next) {
        auto* wave = static_cast<KyWaterWave*>(w->value);
        // After an unlink the link stays where it is, because it already points to the next node.
        // It advances when a node is kept.
        for (KyWaterPoolNode** link = &wave->bindings; *link;) {
            KyWaterPoolNode* b = *link;
            if (leafOf(b)->extra == s) {
                *link = b->next;
                m_nodePool.give(b);
            } else {
                link = &b->next;
            }
        }
    }
    if (s->waveTree) s->waveTree->clear();
    s->wakes.clear();
}

// The leaf and the bindings were made for the old bounds, so both are made anew. A surface without
// a leaf is not in the tree and is left alone.
void KyWater::updateSurface(KyWaterSurface* s) {
    if (!s->treeLeaf) return;
    waitForReaders();
    removeSurfaceFromTree(s);
    addSurfaceToTree(s);
}

KyWaterShader* KyWater::createShader(const KyWaterShaderDesc& desc) {
    // Compares descriptions and not pointers, so equal requests share one shader, each with its
    // own reference.
    for (KyWaterShader* shader : m_shaders) {
        if (shader->getDesc() == desc) {
            shader->addRef();
            return shader;
        }
    }
    auto* shader = new KyWaterShader(desc);
    addShader(shader);
    return shader;
}

// Just forgets the pointer, so that createShader no longer hands it out; references are not
// touched. An unlisted shader is ignored.
void KyWater::removeShader(KyWaterShader* shader) {
    auto it = std::find(m_shaders.begin(), m_shaders.end(), shader);
    if (it != m_shaders.end()) m_shaders.erase(it);
}

int32_t KyWater::getWaveCount() const {
    int32_t count = 0;
    for (KyWaterPoolNode* n = m_waves; n; n = n->next) ++count;
    return count;
}

void KyWater::drawStats(float) {
    // Compares the text of the name, as comparing the two pointers would not. Nothing is gathered
    // unless the water page is the one set.
    if (!m_statsPage || std::string(m_statsPage->getName()) != "Water") return;
    m_statsPage->clear();
    char line[160];
    auto print = [&](auto... args) {
        // Longer lines are cut to 159 characters and the terminator.
        std::snprintf(line, sizeof line, args...);
        m_statsPage->printLine(line);
    };
    const int32_t used = m_nodePool.getUsedCount();
    // The 100.0 makes the division a floating-point one: 256 used of 1024 nodes prints 25.00%.
    print("Pointer Free List: count %d, free %d (%.2f%%)\n", used, m_nodePool.getFreeCount(),
          100.0 * used / m_nodePool.getNodeCount());
    print("Surface Count: %d\n", int32_t(m_surfaces.size()));
    print("Shader Count: %d\n", getShaderCount());
    print("Total Wave Count: %d\n", getWaveCount());
    // Per-class lines in class-name order.
    std::map<std::string, int32_t> perClass;
    for (KyWaterPoolNode* n = m_waves; n; n = n->next)
        ++perClass[static_cast<KyWaterWave*>(n->value)->getTypeRecord()->className];
    for (const auto& [name, count] : perClass) print("    %s Count: %d\n", name.c_str(), count);
    // The tree is null before init and after release, and then counts as 0.
    print("Surface Tree Node Count: %d\n", m_surfaceTree ? m_surfaceTree->getUsedCount() : 0);
    print("Surface Tree Free Count: %d\n", m_surfaceTree ? m_surfaceTree->getFreeCount() : 0);
}
