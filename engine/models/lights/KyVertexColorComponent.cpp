/*
 * Lights a static model's vertices into colour buffers, one list per model slot and one buffer per
 * mesh, and stores or restores them with the baked data. Baking lights the vertices that scene-lit
 * parts use, creates the buffers, passes them to the slots and writes their bytes; loading
 * rebuilds the lists from those bytes, and apply connects lists to slots. The order of the lists
 * is shared by apply, onBake and the stored data, so it must change in all of them together.
 * Release detaches the slots and flushes the draw queue before freeing.
 */
#include "KyVertexColorComponent.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyEntity.h"
#include "KyGfx.h"
#include "KyGfxScene.h"
#include "KyGfxSort.h"
#include "KyGfxStaticScene.h"
#include "KyGfxUtil.h"
#include "KyIndexBuffer.h"
#include "KyLightUtil.h"
#include "KyMaterialAsset.h"
#include "KyStaticModelInstance.h"
#include "KyVertexBuffer.h"

#include <algorithm>
#include <cstring>

const KyTypeRecord KyVertexColorComponent::kTypeRecord{"KyVertexColorComponent", &KyComponent::kTypeRecord};

namespace {
// Scene-lit vertices: position as three floats, then the normal as three
// signed 16-bit values from byte 12.
constexpr int32_t kVertexColorNormalOffset = 12;
// 12 bytes of position and 6 of normal: a vertex shorter than 18 bytes cannot be lit.
constexpr int32_t kVertexColorMinStride = kVertexColorNormalOffset + 6;
constexpr float kVertexColorNormalScale = 3.0518509e-5f;  // 1 / 32767

// 0..1 to a byte, halves up; values outside clamp.
uint8_t vertexColorByte(float value) {
    // 0.5 gives 127.5 + 0.5 = 128; 1 gives 255.5, which the limit below brings back to 255.
    const float v = std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f;
    return uint8_t(std::min(v, 255.0f));
}

struct KyVertexColorBake {
    const KyLightUtil::KyLightInfo& info;
    std::vector<std::vector<uint8_t>>& colors;  // per mesh, 4 bytes per vertex

    void lightPart(const KyGfxScenePart& part, const KyMatrix& m) const {
        const KyMaterialAsset* material = part.material;
        const KyGfxSceneMesh* mesh = part.mesh;
        // A part left out here adds no light, so its vertices keep their initial white unless
        // another part lights the same mesh.
        if (!material || !material->hasSceneLighting() || !mesh || part.meshIndex >= colors.size()) return;
        if (mesh->stride < kVertexColorMinStride || !mesh->vertexBuffer || !mesh->indexBuffer) return;
        const uint8_t* vertices = mesh->vertexBuffer->getCpuData();
        const uint8_t* indexBytes = mesh->indexBuffer->getCpuData();
        if (!vertices || !indexBytes) return;
        std::vector<uint8_t>& out = colors[part.meshIndex];
        const uint32_t vertexCount = uint32_t(out.size() / 4);
        const uint32_t indexCount = mesh->indexBuffer->getIndexCount();
        const uint64_t end = uint64_t(part.startIndex) + uint64_t(part.triangleCount) * 3;
        if (end > indexCount) return;
        const bool shadows = material->receivesShadows();
        // Walks indices, not vertices, so just the vertices this part draws are lit. A vertex
        // shared by several triangles is computed again with the same result; when parts share a
        // mesh, the last one to use a vertex decides its colour.
        for (uint32_t i = part.startIndex; i < uint32_t(end); ++i) {
            uint16_t v;
            std::memcpy(&v, indexBytes + size_t(i) * 2, 2);
            if (v >= vertexCount) continue;
            const uint8_t* vertex = vertices + size_t(v) * size_t(mesh->stride);
            KyVector3 p;
            std::memcpy(&p.x, vertex, 12);
            int16_t n[3];
            std::memcpy(n, vertex + kVertexColorNormalOffset, 6);
            KyVector3 normal = m.transformDirection(KyVector3(float(n[0]), float(n[1]), float(n[2])) *
                                                    kVertexColorNormalScale);
            // The matrix carries the scale, which changes the normal's length, while calcLight
            // expects a unit normal.
            normal.normalize();
            const KyVector4 light = KyLightUtil::calcLight(m.transformPoint(p), normal, info, shadows);
            uint8_t* c = out.data() + size_t(v) * 4;
            c[0] = vertexColorByte(light.x);
            c[1] = vertexColorByte(light.y);
            c[2] = vertexColorByte(light.z);
            c[3] = vertexColorByte(light.w);
        }
    }

    void lightNode(const KyGfxSceneNode& node, const KyMatrix& parent) const {
        // The node's own transform applies first, then its parents', ending with the owner's
        // scaled world matrix.
        const KyMatrix m = node.transform * parent;
        for (const KyGfxScenePart& part : node.parts) lightPart(part, m);
        for (const KyGfxSceneNode& child : node.children) lightNode(child, m);
    }
};
}  // namespace

KyVertexColorComponent::~KyVertexColorComponent() {
    // The model component may already be gone: only the buffers are freed.
    if (!holdsBuffers()) return;
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    for (List& list : m_lists) {
        list.buffers.clear();
        list.owned.clear();
    }
}

bool KyVertexColorComponent::holdsBuffers() const {
    for (const List& list : m_lists)
        if (!list.buffers.empty()) return true;
    return false;
}

Ky3dDrawStaticModelComponent* KyVertexColorComponent::model() const {
    return getOwner() ? getOwner()->getComponent<Ky3dDrawStaticModelComponent>() : nullptr;
}

void KyVertexColorComponent::release() {
    if (!holdsBuffers()) return;
    // The slots let go of the buffers before these are freed, so no new draw can pick them up.
    // Without a model there is nothing to detach and only the freeing remains.
    if (Ky3dDrawStaticModelComponent* m = model()) {
        for (KyStaticModelInstance* instance : {&m->getInstance(), &m->getReflectionInstance()})
            for (KyStaticModelInstance::KyLodSlot& slot : instance->slots) slot.setVertexColors(nullptr, 0);
    }
    // Queued draws may still read the buffers.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    for (List& list : m_lists) {
        list.buffers.clear();
        list.owned.clear();
    }
}

void KyVertexColorComponent::apply() {
    Ky3dDrawStaticModelComponent* m = model();
    if (!m) return;
    KyStaticModelInstance& main = m->getInstance();
    KyStaticModelInstance::KyLodSlot* slots[kListCount] = {
        &main.slots[KyStaticModelInstance::kMain], &main.slots[KyStaticModelInstance::kLod1],
        &main.slots[KyStaticModelInstance::kLod2], &m->getReflectionInstance().slots[KyStaticModelInstance::kMain],
        &main.slots[KyStaticModelInstance::kUltra]};
    for (int i = 0; i < kListCount; ++i)
        slots[i]->setVertexColors(m_lists[i].buffers.data(), int32_t(m_lists[i].buffers.size()));
}

void KyVertexColorComponent::bakeScene(const KyGfxScene* scene, List& list) const {
    if (!scene) return;
    const auto& materials = scene->getMaterials();
    if (std::none_of(materials.begin(), materials.end(),
                     [](const KyGfxSceneMaterial& m) { return m.asset && m.asset->hasSceneLighting(); }))
        return;
    KyGfx* gfx = KyGfx::instance();
    KyEntity* owner = getOwner();
    if (!gfx || !owner) return;

    std::vector<std::vector<uint8_t>> colors;
    for (const KyGfxSceneMesh& mesh : scene->getMeshes()) {
        const uint32_t count =
            mesh.stride > 0 && mesh.vertexBuffer ? mesh.vertexBuffer->getSize() / uint32_t(mesh.stride) : 0;
        // White with full sun is the default for vertices no lit part uses. Meshes without vertex
        // data still get an empty entry, as parts find their colours by mesh index.
        colors.emplace_back(size_t(count) * 4, uint8_t(255));
    }

    const KyMatrix world = KyLightUtil::scaledWorld(*owner);
    KyLightUtil::KyLightInfo info(scene->getBounds(), world);
    const KyEntity* root = owner->getRootEntity();
    if (!root) root = owner;
    KyLightUtil::gatherLights(root, info);
    // Needs the sun found by the call above. The owner is skipped because its model is added below
    // with the scene being baked: a detail level is shadowed by its own triangles, not by those of
    // slot 0.
    KyLightUtil::gatherOccluders(root, owner, info);
    const Ky3dDrawStaticModelComponent* own = model();
    if (own && own->castBakedShadow) info.addOccluder(scene, world);

    const KyVertexColorBake bake{info, colors};
    for (const KyGfxScenePart& part : scene->getParts()) bake.lightPart(part, world);
    for (const KyGfxSceneNode& node : scene->getNodes()) bake.lightNode(node, world);

    for (const std::vector<uint8_t>& c : colors) {
        std::unique_ptr<KyVertexBuffer> buffer(gfx->createVertexBuffer(uint32_t(c.size()), 0));
        if (!buffer) {
            // All or nothing: buffers are matched to meshes by position, so a gap would shift the
            // rest.
            list.buffers.clear();
            list.owned.clear();
            return;
        }
        buffer->setData(c.data(), uint32_t(c.size()));
        list.buffers.push_back(buffer.get());
        list.owned.push_back(std::move(buffer));
    }
}

bool KyVertexColorComponent::onBake(KyBinaryDataWriter& writer) {
    // bakeScene appends to the lists, so the old buffers must be gone first.
    release();
    if (Ky3dDrawStaticModelComponent* m = model()) {
        KyStaticModelInstance& main = m->getInstance();
        const KyGfxScene* scenes[kListCount] = {
            main.slots[KyStaticModelInstance::kMain].scene, main.slots[KyStaticModelInstance::kLod1].scene,
            main.slots[KyStaticModelInstance::kLod2].scene,
            m->getReflectionInstance().slots[KyStaticModelInstance::kMain].scene,
            main.slots[KyStaticModelInstance::kUltra].scene};
        for (int i = 0; i < kListCount; ++i) bakeScene(scenes[i], m_lists[i]);
    }
    apply();
    if (!holdsBuffers()) return false;
    for (const List& list : m_lists) {
        // Empty lists write their 0 too, so the reader finds a count for each list. A mesh of 100
        // vertices adds the size 400 and then 400 bytes.
        writer.writeValue(uint32_t(list.buffers.size()));
        for (const KyVertexBuffer* buffer : list.buffers) {
            writer.writeValue(buffer->getSize());
            writer.writeData(buffer->getCpuData(), int32_t(buffer->getSize()));
        }
    }
    return true;
}

bool KyVertexColorComponent::readList(KyBinaryDataReader& reader, List& list) {
    uint32_t count = 0;
    // A buffer takes at least its 4-byte size field, so with 40 bytes left a count above 10 cannot
    // be right and is refused before the loop.
    if (!reader.read(count) || count > uint32_t(reader.remaining() / 4)) return false;
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        if (!reader.read(size) || size > uint32_t(reader.remaining())) return false;
        // Size 0 stands for the shared default colours: listed for drawing but not put in owned,
        // so release never frees them.
        if (size == 0) {
            KyVertexBuffer* shared = util ? util->getDefaultVertexColors() : nullptr;
            if (!shared) return false;
            list.buffers.push_back(shared);
            continue;
        }
        std::unique_ptr<KyVertexBuffer> buffer(gfx ? gfx->createVertexBuffer(size, 0) : nullptr);
        if (!buffer || buffer->getSize() != size) return false;
        // Copies straight from the reader's current offset, which this does not advance; the skip
        // below moves past the bytes.
        buffer->setData(reader.getData() + reader.getOffset(), size);
        reader.skip(int32_t(size));
        list.buffers.push_back(buffer.get());
        list.owned.push_back(std::move(buffer));
    }
    return true;
}

// Follows readList's layout without creating anything, so the reader ends up where readList would
// have left it.
bool KyVertexColorComponent::skipList(KyBinaryDataReader& reader) {
    uint32_t count = 0;
    if (!reader.read(count) || count > uint32_t(reader.remaining() / 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        if (!reader.read(size) || size > uint32_t(reader.remaining()) || !reader.skip(int32_t(size))) return false;
    }
    return true;
}

void KyVertexColorComponent::onLoadBaked(KyBinaryDataReader& reader) {
    release();
    const KyGfxUtil* util = KyGfxUtil::instance();
    const bool ultra = util && util->modelComplexity == 2;
    bool ok = true;
    for (int i = 0; i < kListCount - 1 && ok; ++i) ok = readList(reader, m_lists[i]);
    // The last list belongs to the ultra slot and is loaded only at that complexity; otherwise its
    // bytes are stepped over.
    if (ok) ok = ultra ? readList(reader, m_lists[kListCount - 1]) : skipList(reader);
    // A failed readList leaves what it had already added, so everything is dropped and no
    // half-loaded set remains.
    if (!ok) release();
}

void KyVertexColorComponent::onClearBaked() {
    // release returns early when nothing is held; apply then gives the slots the empty lists in
    // either case.
    release();
    apply();
}
