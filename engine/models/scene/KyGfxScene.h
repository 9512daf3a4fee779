#pragma once
// The drawable geometry of one model document: its materials, meshes (one
// vertex buffer and one 16-bit index buffer each, CPU copies kept for ray
// tests), parts drawing a range of a mesh with one material, and a tree of
// nodes. Baked (little-endian, guarded by the owning asset's version):
//
//   bounds (8 f32), u32 material count, NUL-terminated material names,
//   u32 root part count, 48-byte part records, u32 node count, node records,
//   u32 mesh count, meshes (u32 stride, u32 vertex bytes + bytes,
//   u32 index count + u16 indices)
//
// The mesh layout is not stored: it is the layout its materials derive
// (KyMeshVertexDeclaration), so a mesh's stride equals its materials' loaded
// stream-0 vertex size. Materials with equal layouts share one mesh.
//
// Load checks every count, string end, part range and index against the data
// and the material and mesh lists: inconsistent data fails the load (the
// owner then unloads), nothing is read outside the stream or the buffers.
// Reference counted; clear keeps the object, so holders stay valid across
// reloads.
#include "KyAabb.h"
#include "KyGfxSceneNode.h"

#include <atomic>
#include <cstdint>
#include <vector>

class KyBinaryDataReader;
class KyBinaryDataWriter;
class KyGfxBakeScene;
class KyGfxSortMesh;
class KyIndexBuffer;
class KyMaterialAsset;
class KyVertexBuffer;
struct KyAssetBakeParams;
struct KyGfxSceneBakeState;

struct KyGfxSceneMesh {
    int32_t index = 0;
    int32_t stride = 0;
    KyVertexBuffer* vertexBuffer = nullptr;
    KyIndexBuffer* indexBuffer = nullptr;
    KyGfxSortMesh* sortMesh = nullptr;
};

struct KyGfxSceneMaterial {
    int32_t index = 0;
    KyMaterialAsset* asset = nullptr;
};

class KyGfxScene {
public:
    KyGfxScene() = default;
    KyGfxScene(const KyGfxScene&) = delete;
    KyGfxScene& operator=(const KyGfxScene&) = delete;

    void addRef() { ++m_refCount; }
    void removeRef() {
        if (--m_refCount == 0) delete this;
    }

    virtual bool load(KyBinaryDataReader& reader);
    void clear();
    static bool bake(KyAssetBakeParams& params, const KyGfxBakeScene& scene, KyGfxSceneBakeState& state, bool skinned,
                     KyBinaryDataWriter& writer);

    const KyAabb& getBounds() const { return m_bounds; }
    const std::vector<KyGfxSceneMaterial>& getMaterials() const { return m_materials; }
    const std::vector<KyGfxScenePart>& getParts() const { return m_parts; }
    const std::vector<KyGfxSceneNode>& getNodes() const { return m_nodes; }
    const std::vector<KyGfxSceneMesh>& getMeshes() const { return m_meshes; }
    uint32_t getPartCount() const { return m_partCount; }
    uint32_t getVertexCount() const { return m_vertexCount; }
    uint32_t getTriangleCount() const { return m_triangleCount; }
    uint32_t getMaterialCount() const { return m_materialCount; }
    uint32_t getNodeCount() const { return m_nodeCount; }

protected:
    virtual ~KyGfxScene() { clear(); }
    // For a flavour's load to adjust the bounds it just read.
    KyAabb& boundsForLoad() { return m_bounds; }

private:
    bool resolve(KyGfxScenePart& part);
    bool resolve(KyGfxSceneNode& node);

    std::atomic<int> m_refCount{1};
    KyAabb m_bounds;
    std::vector<KyGfxSceneMaterial> m_materials;
    std::vector<KyGfxScenePart> m_parts;
    std::vector<KyGfxSceneNode> m_nodes;
    std::vector<KyGfxSceneMesh> m_meshes;
    uint32_t m_partCount = 0;
    uint32_t m_vertexCount = 0;
    uint32_t m_triangleCount = 0;
    uint32_t m_materialCount = 0;
    uint32_t m_nodeCount = 0;
};
