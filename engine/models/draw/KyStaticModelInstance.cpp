/*
 * Turns one placed model into draw, depth and shadow commands, and tests segments against its
 * triangles. Scenes sit in slots, chooseBands orders the present ones by detail, and bandAt picks
 * one by distance for draw and drawShadow. Both walk the scene's parts and node tree, cull by
 * bounds and queue data that the callbacks read when the queue runs. That data points into the
 * scenes, so clear flushes the queue before it drops them. Collision reads the main scene's CPU
 * buffers whatever the distance.
 */
#include "KyStaticModelInstance.h"

#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSort.h"
#include "KyGfxStaticScene.h"
#include "KyGfxUtil.h"
#include "KyHash.h"
#include "KyIndexBuffer.h"
#include "KyLightManager.h"
#include "KyMaterialAsset.h"
#include "KyMathUtil.h"
#include "KyShaderPatchIF.h"
#include "KyShaderProgram.h"
#include "KyStaticModelAsset.h"
#include "KyVertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const char* const kStaticComplexityKey = "Gfx/ModelComplexity";

// Matrix, colour and water level are copied, so the instance may change them after queueing. The
// part, vertex colours and patch are pointers and must stay valid until the queue has run.
struct KyStaticInstancePartDraw {
    KyMatrix world;
    KyColor color;
    float waterZ;
    const KyGfxScenePart* part;
    KyVertexBuffer* vertexColors;
    const KyShaderPatchIF* patch;
};

// The depth (model matrix) and shadow (model x cascade) draws of a part.
struct KyStaticInstancePassDraw {
    KyMatrix matrix;
    const KyGfxScenePart* part;
};

void staticInstancePartCallback(void* data) {
    const KyStaticInstancePartDraw& d = *static_cast<const KyStaticInstancePartDraw*>(data);
    const KyMaterialAsset* material = d.part->material;
    if (KyShaderProgram* program = material->getProgram()) {
        material->setModelMatrix(d.world);
        material->setColor(d.color);
        material->setWaterZ(d.waterZ);
        if (material->wantsPerDrawLights()) {
            // Lights are gathered for the part's centre in world space, so two parts of one model
            // can get different sets.
            KyDynamicLightSet lights;
            if (const KyLightManager* manager = KyLightManager::instance())
                manager->getLights(d.world.transformPoint(d.part->bounds.getCenter()), lights);
            material->setPerDrawLights(lights.directions, lights.colors);
        }
        // The patch comes after the material's own values so that it can override them.
        if (d.patch) d.patch->apply(program);
    }
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return;
    if (material->hasSceneLighting()) {
        // Baked colours, or the shared black stream where the slot has none.
        KyVertexBuffer* colors = d.vertexColors;
        if (!colors)
            if (const KyGfxUtil* util = KyGfxUtil::instance()) colors = util->getDefaultVertexColors();
        gfx->drawIndexedPrimitiveWithVertexColors(KyGfxPrimitiveType::TriangleList, d.part->startIndex,
                                                  d.part->triangleCount, colors);
        return;
    }
    gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.part->startIndex, d.part->triangleCount);
}

// The ambient-occlusion depth pass: the model matrix on the depth program.
void staticInstanceDepthCallback(void* data) {
    const KyStaticInstancePassDraw& d = *static_cast<const KyStaticInstancePassDraw*>(data);
    d.part->material->setDepthModelMatrix(d.matrix);
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.part->startIndex, d.part->triangleCount);
}

// A shadow caster: world x cascade on the shadow program.
void staticInstanceShadowCallback(void* data) {
    const KyStaticInstancePassDraw& d = *static_cast<const KyStaticInstancePassDraw*>(data);
    d.part->material->setShadowModelMatrix(d.matrix);
    if (KyGfx* gfx = KyGfx::instance())
        gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleList, d.part->startIndex, d.part->triangleCount);
}

// Size test against the pass's factor, then the culling volume's planes.
bool staticShadowVisible(const KyGfxDrawShadowParams& s, const KyAabb& box, const KyMatrix& m, float scale) {
    KyVector3 c;
    const float r = box.getBoundingSphere(m, c);
    const float f = s.sizeCullFactor * scale;
    const float d2 = distanceSquared(s.eye, c);
    if (f > 0.0f && d2 > 0.0f && r * r / d2 < f * f) return false;
    const int n = std::min(s.planeCount, int32_t(KyGfxDrawShadowParams::kMaxPlanes));
    for (int i = 0; i < n; ++i) {
        const KyVector4& p = s.planes[i];
        // The sphere is rejected once its centre lies more than r behind a plane. Comparing with r
        // needs planes whose normals have unit length.
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + r < 0.0f) return false;
    }
    return true;
}

// Slab test of the segment a-b against the box.
bool staticSegmentHitsBox(const KyAabb& box, const KyVector3& a, const KyVector3& b) {
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float o = a[i], d = b[i] - a[i];
        // A segment parallel to this slab would divide by almost zero. It either lies between the
        // two faces for its whole length or misses the box.
        if (std::fabs(d) < 1e-30f) {
            if (o < box.min[i] || o > box.max[i]) return false;
            continue;
        }
        float n = (box.min[i] - o) / d, f = (box.max[i] - o) / d;
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

// Reads the position as three floats from the first 12 bytes of the vertex. The caller must have
// checked that the vertex buffer has CPU data.
KyVector3 staticVertexPosition(const KyGfxSceneMesh& mesh, uint16_t index) {
    KyVector3 p;
    std::memcpy(&p.x, mesh.vertexBuffer->getCpuData() + size_t(index) * size_t(mesh.stride), 12);
    return p;
}

// Works in the parts' local space, so the segment is transformed once instead of each vertex.
// Every hit pulls b back to the hit point, so later triangles and parts count only if they cut the
// shortened segment; the last hit is therefore the nearest. `end` is written on a hit and
// otherwise left alone.
bool staticCollideParts(const std::vector<KyGfxScenePart>& parts, const KyMatrix& m, const KyVector3& start,
                        KyVector3& end, bool castersOnly) {
    if (parts.empty()) return false;
    KyMatrix inverse = m;
    inverse.invert();
    const KyVector3 a = inverse.transformPoint(start);
    KyVector3 b = inverse.transformPoint(end);
    bool hit = false;
    for (const KyGfxScenePart& part : parts) {
        if (!part.material || !part.mesh) continue;
        if (castersOnly && !part.material->castsShadows()) continue;
        if (!staticSegmentHitsBox(part.bounds, a, b)) continue;
        const uint8_t* raw = part.mesh->indexBuffer->getCpuData();
        if (!raw || !part.mesh->vertexBuffer->getCpuData()) continue;
        for (uint32_t t = 0; t < part.triangleCount; ++t) {
            uint16_t idx[3];
            // startIndex counts 16-bit indices, not bytes or triangles: with startIndex 6,
            // triangle 2 begins at index 12, byte 24.
            std::memcpy(idx, raw + (size_t(part.startIndex) + size_t(t) * 3) * 2, 6);
            const KyVector3 v0 = staticVertexPosition(*part.mesh, idx[0]);
            const KyVector3 v1 = staticVertexPosition(*part.mesh, idx[1]);
            const KyVector3 v2 = staticVertexPosition(*part.mesh, idx[2]);
            const KyVector3 n = cross(v1 - v0, v2 - v0);
            // Keeps triangles whose normal points against the segment, so back faces let it
            // through. The negated form also skips degenerate triangles, whose normal is zero, and
            // NaN results.
            if (!(dot(b - a, n) < 0.0f)) continue;
            // A segment ending on a corner of the geometry must not be stopped by the triangles
            // that meet there. The limit applies to the squared distance in local units, so a
            // corner within about 0.000345 of b counts as touching.
            if (castersOnly) {
                const float eps = 1.1920929e-7f;
                if (distanceSquared(v0, b) <= eps || distanceSquared(v1, b) <= eps || distanceSquared(v2, b) <= eps)
                    continue;
            }
            KyVector3 point;
            if (KyMathUtil::intersectSegmentTriangle(v0, v1, v2, a, b, point)) {
                b = point;
                hit = true;
            }
        }
    }
    if (hit) end = m.transformPoint(b);
    return hit;
}

bool staticCollideNode(const KyGfxSceneNode& node, const KyMatrix& parent, const KyVector3& start, KyVector3& end,
                       bool castersOnly) {
    const KyMatrix n = node.transform * parent;
    KyMatrix inverse = n;
    inverse.invert();
    // The bounds are in the node's own space, so both ends go through the inverse of the
    // accumulated matrix. `end` may already be shortened by earlier hits, which lets this reject
    // more nodes. A miss skips the children too.
    if (!staticSegmentHitsBox(node.bounds, inverse.transformPoint(start), inverse.transformPoint(end))) return false;
    bool hit = staticCollideParts(node.parts, n, start, end, castersOnly);
    // The recursive call stands left of || so that it runs even after a hit; the other way round,
    // a nearer hit in a later child would be missed.
    for (const KyGfxSceneNode& child : node.children) hit = staticCollideNode(child, n, start, end, castersOnly) || hit;
    return hit;
}
}  // namespace

// Keeps the caller's array without copying it, so the array must outlive its use here. The old
// colours are dropped first, and a failed check leaves the slot with none. A zero count, no scene
// or a null array just clears and succeeds.
bool KyStaticModelInstance::KyLodSlot::setVertexColors(KyVertexBuffer* const* buffers, int32_t count) {
    vertexColors = nullptr;
    vertexColorCount = 0;
    if (count <= 0 || !scene || !buffers) return true;
    const auto& meshes = scene->getMeshes();
    if (count == int32_t(meshes.size())) {
        for (int32_t i = 0; i < count; ++i) {
            const KyGfxSceneMesh& mesh = meshes[size_t(i)];
            // One colour takes 4 bytes per vertex: a mesh of 2400 vertex bytes at stride 24 has
            // 100 vertices and needs exactly 400 bytes of colours.
            if (!buffers[i] || mesh.stride <= 0 ||
                buffers[i]->getSize() / 4 != mesh.vertexBuffer->getSize() / uint32_t(mesh.stride) ||
                buffers[i]->getSize() % 4 != 0)
                return false;
        }
    }
    vertexColors = buffers;
    vertexColorCount = count;
    return true;
}

KyStaticModelInstance::KyStaticModelInstance() {
    if (KyConfigManager* config = KyConfigManager::instance()) {
        if (const int32_t* value = config->findInt(kStaticComplexityKey)) modelComplexity = *value;
        // The handler captures this and is registered under it as the key, which the destructor
        // uses to remove it before the pointer dies.
        config->addIntHandler(kStaticComplexityKey, this, [this](int32_t v) { onModelComplexityChanged(v); });
    }
}

KyStaticModelInstance::~KyStaticModelInstance() {
    clear();
    if (KyConfigManager* config = KyConfigManager::instance()) config->removeIntHandler(kStaticComplexityKey, this);
}

void KyStaticModelInstance::clear() {
    // Queued commands hold pointers to parts inside these scenes, so they must run before the
    // references go.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    if (asset)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(asset);
    asset = nullptr;
    m_assetName.clear();
    for (KyLodSlot& slot : slots) {
        if (slot.scene) slot.scene->removeRef();
        slot = KyLodSlot();
    }
    for (KyLodSlot*& band : bands) band = nullptr;
    // FLT_MAX means no switch: bandAt then stays on band 0 for ordinary distances.
    for (float& d : switchDistances) d = FLT_MAX;
}

void KyStaticModelInstance::setModelAsset(const std::string& name) {
    if (asset && name == m_assetName) return;
    clear();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (name.empty() || !factory) return;
    KyStaticModelAsset* loaded = factory->createAsset<KyStaticModelAsset>(name.c_str());
    if (!loaded) return;
    setScenes(loaded->getMainScene(), loaded->getLod1Scene(), loaded->getLod2Scene(), loaded->getUltraScene());
    // Stored after setScenes on purpose: its clear would release the asset and blank the name if
    // they were already set.
    asset = loaded;
    m_assetName = name;
    applyAssetDistances();
}

void KyStaticModelInstance::setScenes(KyGfxStaticScene* main, KyGfxStaticScene* lod1, KyGfxStaticScene* lod2,
                                      KyGfxStaticScene* ultra) {
    KyGfxStaticScene* given[kSlotCount] = {main, lod1, lod2, ultra};
    bool same = true;
    // Handing over the same four scenes changes nothing, so the current asset, colours and
    // distances survive. Any difference resets them all through clear.
    for (int i = 0; i < kSlotCount; ++i) same = same && slots[i].scene == given[i];
    if (same) return;
    clear();
    for (int i = 0; i < kSlotCount; ++i) {
        slots[i].scene = given[i];
        if (given[i]) given[i]->addRef();
    }
    chooseBands();
}

// Complexity 0 starts at LOD 1 and complexity 2 at the ultra scene, each only if that scene
// exists; otherwise the main scene comes first. Bands point at slots, so a change of order moves
// no references and needs no flush.
void KyStaticModelInstance::chooseBands() {
    auto present = [this](Slot s) { return slots[s].scene ? &slots[s] : nullptr; };
    if (present(kLod1) && modelComplexity == 0) {
        bands[0] = present(kLod1);
        bands[1] = present(kLod2);
        bands[2] = bands[3] = nullptr;
    } else if (present(kUltra) && modelComplexity == 2) {
        bands[0] = present(kUltra);
        bands[1] = present(kMain);
        bands[2] = present(kLod1);
        bands[3] = present(kLod2);
    } else {
        bands[0] = present(kMain);
        bands[1] = present(kLod1);
        bands[2] = present(kLod2);
        bands[3] = nullptr;
    }
}

void KyStaticModelInstance::applyAssetDistances() {
    const float starts[3] = {asset ? asset->getLod1StartDistance() : FLT_MAX,
                             asset ? asset->getLod2StartDistance() : FLT_MAX,
                             asset ? asset->getLod3StartDistance() : FLT_MAX};
    // Distances belong to band positions, not to slots. When the ultra scene leads, the LOD 1
    // start distance is where ultra gives way to main. A position with no following band gets
    // FLT_MAX, so the band before it is kept.
    for (int k = 0; k < 3; ++k) switchDistances[k] = bands[k + 1] ? starts[k] : FLT_MAX;
}

void KyStaticModelInstance::setLodDistances(float a, float b, float c) {
    float given[3] = {a, b, c};
    const float starts[3] = {asset ? asset->getLod1StartDistance() : FLT_MAX,
                             asset ? asset->getLod2StartDistance() : FLT_MAX,
                             asset ? asset->getLod3StartDistance() : FLT_MAX};
    for (int k = 0; k < 3; ++k) {
        // Zero, negative and NaN values all fail this comparison and fall back to the asset's
        // distance.
        if (!(given[k] > 0.0f)) given[k] = starts[k];
        switchDistances[k] = bands[k + 1] ? given[k] : FLT_MAX;
    }
}

void KyStaticModelInstance::onModelComplexityChanged(int32_t complexity) {
    modelComplexity = complexity;
    if (!asset) return;
    chooseBands();
    applyAssetDistances();
}

int KyStaticModelInstance::bandAt(float d) const {
    // A distance equal to a threshold belongs to the farther band: with switches at 20, 50 and
    // FLT_MAX, 10 gives band 0, 20 gives band 1 and 60 gives band 2. An empty band gives -1 and
    // nothing is drawn.
    const int band = d < switchDistances[0] ? 0 : d < switchDistances[1] ? 1 : d < switchDistances[2] ? 2 : 3;
    return bands[band] ? band : -1;
}

const KyGfxStaticScene* KyStaticModelInstance::sceneAt(float d) const {
    const int band = bandAt(d);
    return band < 0 ? nullptr : bands[band]->scene;
}

KyAabb KyStaticModelInstance::getAabb() const {
    // Bounds come from the main scene whichever band is drawn, so they do not change with
    // distance.
    return slots[kMain].scene ? slots[kMain].scene->getBounds() : KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0));
}

void KyStaticModelInstance::queuePart(const KyGfxScenePart& part, const KyMatrix& m, const KyGfxDrawParams& params,
                                      const KyLodSlot& band) const {
    KyGfxSort* sort = KyGfxSort::instance();
    const KyMaterialAsset* material = part.material;
    if (!sort || !material || !part.mesh || part.triangleCount == 0) return;
    if (!KyGfxDrawParams::isVisible(params, part.bounds, m, rejectionScale)) return;
    // Sort depth is the eye's distance to the part's centre as a fraction of the far distance,
    // capped at 1: 50 units with far 200 gives 0.25. Without a usable camera it stays 0.
    float depth = 0.0f;
    if (params.camera && params.camera->getFar() > 0.0f)
        depth = std::min(std::sqrt(distanceSquared(params.eye, m.transformPoint(part.bounds.getCenter()))) /
                             params.camera->getFar(),
                         1.0f);
    const KyGfxSortTranslucencyType type = material->getTranslucencyType();
    // Fading changes only types up to OneBitAlpha, which switch to the modulate variant. Parts
    // that are already translucent keep their own variant and type, and take the tint's alpha
    // through the material colour.
    const bool faded = isFaded() && uint32_t(type) <= uint32_t(KyGfxSortTranslucencyType::OneBitAlpha);
    const int variant = faded ? 1 : KyMaterialAsset::translucencyClass(type);
    KyGfxSortMaterial* sortMaterial = sortMaterialFor(material, variant, part.materialIndex);
    if (!sortMaterial) return;
    auto* data = static_cast<KyStaticInstancePartDraw*>(sort->allocateCommandData(sizeof(KyStaticInstancePartDraw), 16));
    if (!data) return;
    data->world = m;
    data->color = color;
    data->waterZ = waterZ;
    data->part = &part;
    // The unsigned comparison turns a negative mesh index into a huge one, so it fails together
    // with indices past the count. Null makes the callback choose the default colours.
    data->vertexColors = uint32_t(part.meshIndex) < uint32_t(band.vertexColorCount) ? band.vertexColors[part.meshIndex]
                                                                                     : nullptr;
    data->patch = shaderPatch;
    KyGfxSortMesh* mesh = part.mesh->sortMesh;
    if (!faded) {
        if (variant != 0)
            sort->submitTranslucentDrawCommand(type, sortMaterial, mesh, &staticInstancePartCallback, depth);
        else
            sort->submitDrawCommand(type, sortMaterial, mesh, &staticInstancePartCallback, depth);
        if (wantsDepthPass(params, *material, variant)) {
            // The depth draw gets its own data because its callback reads a different struct. If
            // this allocation fails, the colour command is already queued and only the depth draw
            // is lost.
            auto* pass = static_cast<KyStaticInstancePassDraw*>(
                sort->allocateCommandData(sizeof(KyStaticInstancePassDraw), 16));
            if (!pass) return;
            pass->matrix = m;
            pass->part = &part;
            submitDepthCommand(*material, mesh, &staticInstanceDepthCallback, depth);
        }
        return;
    }
    if (depthPrePassWhenFaded) {
        // Filling depth first lets the colour pass blend just the nearest surface, so the model's
        // inner and rear faces do not show through. Both commands share one data block and
        // callback; without a depth material the colour pass is still queued.
        if (KyGfxSortMaterial* depthOnly = material->getClassSortMaterial(3))
            sort->submitDrawCommand(KyGfxSortTranslucencyType::DepthPass, depthOnly, mesh, &staticInstancePartCallback,
                                    depth);
        sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::ColorPass, sortMaterial, mesh,
                                           &staticInstancePartCallback, depth);
    } else {
        sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::ModulateAboveWater, sortMaterial, mesh,
                                           &staticInstancePartCallback, depth);
    }
}

void KyStaticModelInstance::queueNode(const KyGfxSceneNode& node, const KyMatrix& parent,
                                      const KyGfxDrawParams& params, const KyLodSlot& band) const {
    const KyMatrix n = node.transform * parent;
    // A rejected node takes its whole subtree with it, so its bounds must also enclose its
    // children.
    if (!KyGfxDrawParams::isVisible(params, node.bounds, n, rejectionScale)) return;
    for (const KyGfxScenePart& part : node.parts) queuePart(part, n, params, band);
    for (const KyGfxSceneNode& child : node.children) queueNode(child, n, params, band);
}

void KyStaticModelInstance::draw(const KyMatrix& world, const KyGfxDrawParams& params, float distance) {
    const int band = bandAt(distance);
    if (band < 0) return;
    // The band's slot is passed along with its parts because vertex colours are stored per slot
    // and indexed by that scene's meshes.
    const KyLodSlot& slot = *bands[band];
    for (const KyGfxScenePart& part : slot.scene->getParts()) queuePart(part, world, params, slot);
    for (const KyGfxSceneNode& node : slot.scene->getNodes()) queueNode(node, world, params, slot);
}

void KyStaticModelInstance::queueShadowPart(const KyGfxScenePart& part, const KyMatrix& m,
                                            const KyGfxDrawShadowParams& params) const {
    KyGfxSort* sort = KyGfxSort::instance();
    const KyMaterialAsset* material = part.material;
    if (!sort || !material || !material->castsShadows() || !part.mesh || part.triangleCount == 0) return;
    // Visibility is tested once for the part, not per cascade.
    if (!staticShadowVisible(params, part.bounds, m, rejectionScale)) return;
    KyGfxSortMaterial* sortMaterial = material->getShadowSortMaterial();
    if (!sortMaterial) return;
    const int cascades = std::min(params.cascadeCount, int32_t(KyGfxDrawShadowParams::kMaxCascades));
    for (int c = 0; c < cascades; ++c) {
        auto* data =
            static_cast<KyStaticInstancePassDraw*>(sort->allocateCommandData(sizeof(KyStaticInstancePassDraw), 16));
        if (!data) return;
        // The callback runs later and each cascade has its own matrix, so each needs its own data
        // block. The layer is set before submitting because the command takes it from the queue's
        // state.
        data->matrix = m * params.cascadeMatrices[c];
        data->part = &part;
        sort->setViewportLayer(shadowLayer(params, c));
        sort->submitDrawCommand(KyGfxSortTranslucencyType::Opaque, sortMaterial, part.mesh->sortMesh,
                                &staticInstanceShadowCallback, 0.0f);
    }
}

void KyStaticModelInstance::queueShadowNode(const KyGfxSceneNode& node, const KyMatrix& parent,
                                            const KyGfxDrawShadowParams& params) const {
    const KyMatrix n = node.transform * parent;
    if (!staticShadowVisible(params, node.bounds, n, rejectionScale)) return;
    for (const KyGfxScenePart& part : node.parts) queueShadowPart(part, n, params);
    for (const KyGfxSceneNode& child : node.children) queueShadowNode(child, n, params);
}

void KyStaticModelInstance::drawShadow(const KyMatrix& world, const KyGfxDrawShadowParams& params, float distance) {
    // Uses the same choice as draw, so equal distances cast the shadow from the scene that is
    // shown.
    const KyGfxStaticScene* scene = sceneAt(distance);
    if (!scene) return;
    for (const KyGfxScenePart& part : scene->getParts()) queueShadowPart(part, world, params);
    for (const KyGfxSceneNode& node : scene->getNodes()) queueShadowNode(node, world, params);
}

// Tests the main scene in full detail at any distance. `end` is shared by all the calls and
// shrinks with each hit, so on return it holds the nearest hit in world space, or its old value if
// nothing was hit.
bool KyStaticModelInstance::collideRay(const KyMatrix& world, const KyVector3& start, KyVector3& end,
                                       bool castersOnly) const {
    const KyGfxStaticScene* scene = slots[kMain].scene;
    if (!scene) return false;
    bool hit = staticCollideParts(scene->getParts(), world, start, end, castersOnly);
    for (const KyGfxSceneNode& node : scene->getNodes()) hit = staticCollideNode(node, world, start, end, castersOnly) || hit;
    return hit;
}
