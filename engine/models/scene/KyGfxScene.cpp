/*
 * Bakes a model's triangle lists into a binary block and loads such a block into device buffers.
 * The bake assigns each material a mesh by vertex layout, lets the part builder work on those
 * meshes while part and node records are written, and writes the meshes last. The load reads in
 * the same order, so parts hold bare indices until every mesh exists and resolve can turn them
 * into pointers. A failed load returns with its members partly filled, and clear releases them.
 */
#include "KyGfxScene.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyGfx.h"
#include "KyGfxBakeScene.h"
#include "KyGfxScenePartBuilder.h"
#include "KyGfxSort.h"
#include "KyIndexBuffer.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyMaterialAsset.h"
#include "KyMeshVertexDeclaration.h"
#include "KyShaderMacros.h"
#include "KyVertexBuffer.h"

#include <set>

namespace {
// Depth counts from 0, so 65 levels load. The limit bounds the recursion on stream data.
constexpr int kMaxSceneNodeDepth = 64;

// A block's contents copied into a new device buffer; null when the block
// does not fit the stream.
KyVertexBuffer* readSceneVertexBuffer(KyBinaryDataReader& reader, KyGfx* gfx, uint32_t& bytes) {
    // The size is checked before the buffer is created, so a damaged value cannot cause a huge
    // allocation.
    if (!reader.read(bytes) || bytes > uint32_t(reader.remaining())) return nullptr;
    KyVertexBuffer* buffer = gfx->createVertexBuffer(bytes, 0);
    if (!buffer) return nullptr;
    buffer->setData(reader.getData() + reader.getOffset(), bytes);
    // setData read from the current offset without moving it, so the block has to be skipped by
    // hand.
    reader.skip(int32_t(bytes));
    return buffer;
}

KyIndexBuffer* readSceneIndexBuffer(KyBinaryDataReader& reader, KyGfx* gfx, uint32_t& count) {
    // The prefix counts 16-bit indices, not bytes. The product is taken in 64 bits, since a count
    // of 0x80000000 would wrap to 0 in 32 and pass.
    if (!reader.read(count) || uint64_t(count) * 2 > uint64_t(reader.remaining())) return nullptr;
    KyIndexBuffer* buffer = gfx->createIndexBuffer(count, 0);
    if (!buffer) return nullptr;
    buffer->setData(reader.getData() + reader.getOffset(), count * 2);
    reader.skip(int32_t(count * 2));
    return buffer;
}

// The material's unbaked data. A tool bake without an asset factory (the
// package tool) reads the sample material list directly; its entries carry
// no rules.
KyJsonContainer sceneMaterialData(const KyAssetBakeParams& params, const std::string& name) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyAssetSourceDB* db = factory ? factory->getSourceDB() : nullptr;
    if (db) return db->getAssetData(params.platform, params.sku, params.language, "KyMaterialAsset", name.c_str());
    KyJsonContainer list;
    if (!KyShaderMacros::loadJsonFile("Data/AssetLists/Materials.json", list)) return KyJsonContainer();
    return list[name];
}
}  // namespace

// The four fields take 16 bytes and the bounds 32, which makes the 48 that the count checks rely
// on.
bool KyGfxScenePart::read(KyBinaryDataReader& reader) {
    return reader.read(meshIndex) && reader.read(materialIndex) && reader.read(startIndex) &&
           reader.read(triangleCount) && reader.read(bounds);
}

bool KyGfxSceneNode::read(KyBinaryDataReader& reader, int depth) {
    if (depth > kMaxSceneNodeDepth) return false;
    uint32_t count = 0;
    if (!reader.read(transform) || !reader.read(bounds) || !reader.read(count)) return false;
    // Each record takes at least 48 bytes: a count larger than the rest of
    // the stream is refused before anything is allocated.
    if (uint64_t(count) * 48 > uint64_t(reader.remaining())) return false;
    parts.resize(count);
    for (KyGfxScenePart& p : parts)
        if (!p.read(reader)) return false;
    // The smallest node is 104 bytes: 64 for the transform, 32 for the bounds and 4 for each of
    // its two counts.
    if (!reader.read(count) || uint64_t(count) * 104 > uint64_t(reader.remaining())) return false;
    children.resize(count);
    for (KyGfxSceneNode& c : children)
        if (!c.read(reader, depth + 1)) return false;
    return true;
}

// Adds to the caller's totals and counts the node itself, so one pair of counters can run through
// a whole forest.
void KyGfxSceneNode::countStats(uint32_t& nodeCount, uint32_t& partCount) const {
    ++nodeCount;
    partCount += uint32_t(parts.size());
    for (const KyGfxSceneNode& c : children) c.countStats(nodeCount, partCount);
}

bool KyGfxScene::bake(KyAssetBakeParams& params, const KyGfxBakeScene& scene, KyGfxSceneBakeState& state,
                      bool skinned, KyBinaryDataWriter& writer) {
    KyAabb bounds;
    scene.calcAabb(bounds);
    writer.writeValue(bounds);
    // The set gives one sorted order, and it is walked twice: here to number the materials, below
    // to write their names. Both walks must agree, as a part record stores only the number.
    std::set<std::string> names;
    scene.gatherMaterialNames(names);
    int i = 0;
    for (const std::string& name : names) {
        const KyJsonContainer data = sceneMaterialData(params, name);
        std::string file = data["File"].asString();
        // Only the shader file falls back to the default material; the macros below are still
        // built from this material's own data.
        if (file.empty()) file = sceneMaterialData(params, "Default")["File"].asString();
        KyJsonContainer shader;
        if (file.empty() || !KyShaderMacros::loadJsonFile(file, shader)) {
            kyLog("model bake: material \"%s\" has no shader description", name.c_str());
            return false;
        }
        KyShaderMacroSet macros;
        KyShaderMacros::build(data, shader, macros);
        // A skinned model needs a material that defines the skinning macro and must not use scene
        // lighting.
        if (skinned && (!macros.count("Skinning") || macros.count("SceneLighting"))) {
            kyLog("model bake: material \"%s\" cannot draw a skinned model", name.c_str());
            return false;
        }
        // One bit per texture coordinate set: a material using sets 0 and 2 gives 1 + 4 = 5.
        const int textureMask = (macros.count("TexCoord0") ? 1 : 0) | (macros.count("TexCoord1") ? 2 : 0) |
                                (macros.count("TexCoord2") ? 4 : 0);
        KyVertexDeclarationParams shaderLayout, layout;
        if (!shaderLayout.load(shader["VertexDeclaration"])) return false;
        const bool optimize = data.hasMember("OptimizeVerts") ? data["OptimizeVerts"].asBool() : true;
        KyMeshVertexDeclaration::build(params.platform, optimize, skinned, macros.count("VertexColors") != 0,
                                       textureMask, shaderLayout, layout);
        const uint32_t hash = KyMeshVertexDeclaration::hash(layout);
        // Materials whose layouts hash alike share one mesh; a new mesh is added only when the
        // search returns a negative index.
        int mesh = KyGfxScenePartBuilder::findMeshByDeclarationHash(state.meshes, hash);
        if (mesh < 0) {
            KyGfxSceneBakeMesh m;
            m.hash = hash;
            m.layout = layout;
            m.stride = layout.calcVertexSize(0);
            state.meshes.push_back(std::move(m));
            mesh = int(state.meshes.size()) - 1;
        }
        state.meshOf[name] = mesh;
        // Names "a" and "b" get 0 and 1, the positions at which load will read them.
        state.materialOf[name] = i++;
    }
    // Set before any part is baked, because the builder receives the vertices in this layout
    // through the state.
    state.source = scene.declaration;
    writer.writeValue(uint32_t(names.size()));
    for (const std::string& name : names) {
        writer.writeString(name.c_str());
        params.dependencies.addAsset("KyMaterialAsset", name);
    }
    // The count must match the records that follow, one per material entry in the root parts.
    writer.writeValue(uint32_t(scene.parts.size()));
    for (const auto& [name, tris] : scene.parts)
        if (!KyGfxScenePartBuilder::bakePart(name, tris, state, writer)) {
            kyLog("model bake: more than %u vertices in one mesh", KyGfxScenePartBuilder::kMaxVertices);
            return false;
        }
    writer.writeValue(uint32_t(scene.nodes.size()));
    for (const KyGfxBakeScene::Node& node : scene.nodes)
        if (!KyGfxScenePartBuilder::bakeNode(node, state, writer)) return false;
    // Meshes are written after the parts and nodes, whose baking works on the same state and may
    // still add to them.
    writer.writeValue(uint32_t(state.meshes.size()));
    for (const KyGfxSceneBakeMesh& m : state.meshes) {
        if (m.vertices.empty()) return false;
        writer.writeValue(uint32_t(m.stride));
        // This is a byte count, whereas the index count below is in elements of 2 bytes; the two
        // readers expect exactly that.
        writer.writeValue(uint32_t(m.vertices.size()));
        writer.writeData(m.vertices.data(), int32_t(m.vertices.size()));
        writer.writeValue(uint32_t(m.indices.size()));
        writer.writeData(m.indices.data(), int32_t(m.indices.size() * 2));
    }
    return true;
}

bool KyGfxScene::load(KyBinaryDataReader& reader) {
    KyGfx* gfx = KyGfx::instance();
    KyAssetFactory* factory = KyAssetFactory::instance();
    uint32_t count = 0;
    // Each name takes at least its terminating zero byte, so there cannot be more names than bytes
    // left. The factory is needed only when there are materials to create.
    if (!gfx || !reader.read(m_bounds) || !reader.read(count) || count > uint32_t(reader.remaining()) ||
        (count > 0 && !factory))
        return false;
    // Sized up front with null assets, so after a failure halfway clear skips the entries that
    // were never created.
    m_materials.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        if (!reader.readString(name)) return false;
        m_materials[i].index = int32_t(i);
        m_materials[i].asset = factory->createAsset<KyMaterialAsset>(name.c_str());
        if (!m_materials[i].asset) return false;
    }
    if (!reader.read(count) || uint64_t(count) * 48 > uint64_t(reader.remaining())) return false;
    m_parts.resize(count);
    for (KyGfxScenePart& p : m_parts)
        if (!p.read(reader)) return false;
    if (!reader.read(count) || uint64_t(count) * 104 > uint64_t(reader.remaining())) return false;
    m_nodes.resize(count);
    for (KyGfxSceneNode& n : m_nodes)
        if (!n.read(reader)) return false;
    // A mesh needs at least 12 bytes: its stride, vertex byte count and index count.
    if (!reader.read(count) || uint64_t(count) * 12 > uint64_t(reader.remaining())) return false;
    m_meshes.reserve(count);
    KyGfxSort* sort = KyGfxSort::instance();
    for (uint32_t i = 0; i < count; ++i) {
        KyGfxSceneMesh mesh;
        mesh.index = int32_t(i);
        uint32_t stride = 0, bytes = 0, indices = 0;
        // Zero is refused because the stride divides the byte count below.
        if (!reader.read(stride) || stride == 0 || stride > 1024) return false;
        mesh.stride = int32_t(stride);
        mesh.vertexBuffer = readSceneVertexBuffer(reader, gfx, bytes);
        if (mesh.vertexBuffer) mesh.indexBuffer = readSceneIndexBuffer(reader, gfx, indices);
        m_meshes.push_back(mesh);  // owned from here, so clear frees what was made
        // The vertex block must hold whole vertices: at stride 32, 96 bytes give 3 vertices, while
        // 100 bytes fail.
        if (!mesh.vertexBuffer || !mesh.indexBuffer || bytes % stride != 0) return false;
        // Every index must name a vertex of its own mesh.
        const uint32_t vertices = bytes / stride;
        const uint8_t* raw = mesh.indexBuffer->getCpuData();
        // The check runs on the buffer's CPU copy and is passed over when there is none.
        for (uint32_t k = 0; raw && k < indices; ++k) {
            // Joins two little-endian bytes: 0x2C and 0x01 give 0x012C, which is 300.
            const uint16_t index = uint16_t(raw[k * 2] | (raw[k * 2 + 1] << 8));
            if (index >= vertices) return false;
        }
        if (sort) {
            KyGfxSortMeshDesc desc;
            desc.vertexBuffer = mesh.vertexBuffer;
            desc.indexBuffer = mesh.indexBuffer;
            // Stored through the vector, since the local mesh was already copied into it.
            m_meshes.back().sortMesh = sort->createMesh(desc);
        }
    }
    // Runs only after the last mesh was added, because resolve keeps pointers into m_meshes and a
    // growing vector would move its elements.
    for (KyGfxScenePart& p : m_parts)
        if (!resolve(p)) return false;
    for (KyGfxSceneNode& n : m_nodes)
        if (!resolve(n)) return false;
    // The statistics are added to, not assigned, so they count on starting from the zeros that
    // clear leaves.
    for (const KyGfxSceneMesh& m : m_meshes) {
        m_vertexCount += m.vertexBuffer->getSize() / uint32_t(m.stride);
        m_triangleCount += m.indexBuffer->getIndexCount() / 3;
    }
    m_materialCount += uint32_t(m_materials.size());
    m_partCount += uint32_t(m_parts.size());
    for (const KyGfxSceneNode& n : m_nodes) n.countStats(m_nodeCount, m_partCount);
    return true;
}

bool KyGfxScene::resolve(KyGfxScenePart& part) {
    if (part.materialIndex >= m_materials.size() || part.meshIndex >= m_meshes.size()) return false;
    const KyGfxSceneMesh& mesh = m_meshes[part.meshIndex];
    // Summed in 64 bits so that large stream values cannot wrap below the index count. Start 6
    // with 2 triangles needs at least 12 indices.
    if (uint64_t(part.startIndex) + uint64_t(part.triangleCount) * 3 > mesh.indexBuffer->getIndexCount()) return false;
    part.material = m_materials[part.materialIndex].asset;
    // The pointer stays valid only while m_meshes is neither resized nor cleared.
    part.mesh = &mesh;
    return true;
}

bool KyGfxScene::resolve(KyGfxSceneNode& node) {
    for (KyGfxScenePart& p : node.parts)
        if (!resolve(p)) return false;
    for (KyGfxSceneNode& c : node.children)
        if (!resolve(c)) return false;
    return true;
}

// Serves both the destructor and a scene that is to be loaded again; the reference count and the
// bounds are left as they are.
void KyGfxScene::clear() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (KyGfxSceneMaterial& m : m_materials)
        if (m.asset && factory) factory->releaseAsset(m.asset);
    m_materials.clear();
    m_parts.clear();
    m_nodes.clear();
    KyGfxSort* sort = KyGfxSort::instance();
    // The flush has to precede the loop below, which frees sort meshes and buffers that queued
    // work could still refer to.
    if (sort && !m_meshes.empty()) sort->flush();
    for (KyGfxSceneMesh& m : m_meshes) {
        // The sort mesh goes first, as it was created from the two buffers. After a failed load
        // either buffer may be null, which delete accepts.
        if (m.sortMesh && sort) sort->releaseMesh(m.sortMesh);
        delete m.vertexBuffer;
        delete m.indexBuffer;
    }
    m_meshes.clear();
    m_partCount = m_vertexCount = m_triangleCount = m_materialCount = m_nodeCount = 0;
}
