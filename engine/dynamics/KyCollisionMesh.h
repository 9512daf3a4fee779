#pragma once
// The static triangle mesh that level geometry collides with: positions,
// 16-bit triangle indices, one info byte per triangle (material number and
// hard-edge bits) and up to 31 materials, plus a ready-built quantised BVH.
// Built at bake time (from a model scene, or from arrays for the walls),
// saved into the baked data and loaded back without rebuilding the tree.
//
// After a build or load the mesh is only read (contact callback on the
// physics thread, ray tests); it is built, loaded and cleared only while no
// body in the world uses it.
#include "KyAabb.h"
#include "KyArray.h"
#include "KyVector3.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KyBinaryDataReader;
class KyBinaryDataWriter;
class KyOptimizedBvh;
class btCollisionObject;
class btManifoldPoint;

class KyCollisionMesh {
public:
    static constexpr int kMaxMaterials = 31;
    static constexpr int kMaxVertices = 65536;
    static constexpr int kMaxTrianglesPerMaterial = 65535;
    static constexpr float kMinTriangleArea = 1.1920929e-7f;
    static constexpr float kHardEdgeContactDistance = 0.01f;

    // Triangle info byte: material number in bits 0-4, hard edges 0->1, 1->2, 2->0.
    static constexpr uint8_t kMaterialMask = 0x1F;
    static constexpr uint8_t kHardEdge01 = 0x20;
    static constexpr uint8_t kHardEdge12 = 0x40;
    static constexpr uint8_t kHardEdge20 = 0x80;

    // Material flags.
    static constexpr uint8_t kCoronaCollision = 1;
    static constexpr uint8_t kReceiveShadows = 2;
    static constexpr uint8_t kIgnoreBakedShadows = 4;

    // Identical in memory and in the baked data.
    struct KyMaterial {
        char surfaceTypeName[32];  // zero-terminated, zero-filled; "<none>" when none
        float hardEdgeCos;
        int32_t firstIndex;        // in indices, not bytes
        uint16_t triangleCount;
        uint8_t surfaceType;       // index in the dynamics' surface table
        uint8_t flags;
    };
    static_assert(sizeof(KyMaterial) == 44, "baked material record is 44 bytes");

    // What a collision material asset says about a material.
    struct KyMaterialSettings {
        std::string surfaceType;  // empty = none
        float hardEdgeThresholdDeg = 60.0f;
        bool coronaCollision = false;
        bool receiveShadows = false;
        bool ignoreBakedShadows = false;
    };
    // Material name -> triangle corners (three per triangle), in name order.
    using KyScene = std::map<std::string, std::vector<KyVector3>>;
    // Resolves a material name to its collision material asset's settings.
    using KyMaterialLookup = std::function<KyMaterialSettings(const std::string& name)>;

    struct KyArraysDesc {
        const KyVector3* vertices = nullptr;
        int32_t vertexCount = 0;
        const uint16_t* indices = nullptr;
        int32_t indexCount = 0;
        float hardEdgeThresholdDeg = 60.0f;
        const char* surfaceTypeName = "";  // cut at 31 characters
        bool coronaCollision = false;
    };

    KyCollisionMesh();
    ~KyCollisionMesh();
    KyCollisionMesh(const KyCollisionMesh&) = delete;
    KyCollisionMesh& operator=(const KyCollisionMesh&) = delete;

    void clear();

    // Bake-time build. False (nothing usable) for no or more than 31
    // materials, more than 65,536 distinct positions, more than 65,535
    // triangles in one material, or a triangle of (near) zero area.
    bool build(const KyScene& scene, const KyMaterialLookup& lookup);
    // One material over ready arrays (walls). False for empty arrays, an
    // index count that is no multiple of 3, an index beyond the vertices, or
    // a degenerate triangle.
    bool buildFromArrays(const KyArraysDesc& desc);

    void save(KyBinaryDataWriter& writer) const;
    // Reads the baked layout; the data comes from outside. False, with the
    // mesh cleared, when anything is inconsistent: counts beyond the bytes
    // left, indices beyond the vertices, material numbers beyond the
    // materials, material ranges beyond the indices, BVH nodes outside the
    // node arrays. Surface types are resolved again by name.
    bool load(KyBinaryDataReader& reader);

    // For the contact-added callback: may replace the contact's world normal
    // (see the .cpp). `meshObject` is the object whose shape carries the
    // mesh; it is the contact's object B unless `meshIsA`.
    void adjustContactNormal(btManifoldPoint& point, const btCollisionObject* meshObject, int triangleIndex,
                             bool meshIsA = false) const;

    const KyArray<KyVector3>& getVertices() const { return m_vertices; }
    const KyArray<uint16_t>& getIndices() const { return m_indices; }
    const KyArray<uint8_t>& getTriangleInfo() const { return m_triangleInfo; }
    const KyArray<KyMaterial>& getMaterials() const { return m_materials; }
    const KyAabb& getAabb() const { return m_aabb; }
    KyOptimizedBvh* getBvh() const { return m_bvh.get(); }
    int getTriangleCount() const { return m_indices.size() / 3; }
    // Material of a triangle; null for an index outside the mesh.
    const KyMaterial* getTriangleMaterial(int triangleIndex) const;
    // (c1 - c0) x (c2 - c0), normalised.
    KyVector3 getTriangleNormal(int triangleIndex) const;

private:
    struct BvhDeleter {
        void operator()(KyOptimizedBvh* bvh) const;
    };

    // Surfaces, hard edges, bounds and the BVH; false (mesh cleared) for a
    // degenerate triangle.
    bool finishBuild();
    void markHardEdges();
    void computeAabb();
    bool hasDegenerateTriangle() const;
    void buildBvh();
    void resolveSurfaceTypes();
    bool validate() const;

    KyArray<KyVector3> m_vertices;  // fourth word is padding
    KyArray<uint16_t> m_indices;
    KyArray<uint8_t> m_triangleInfo;
    KyArray<KyMaterial> m_materials;
    KyAabb m_aabb;
    std::unique_ptr<KyOptimizedBvh, BvhDeleter> m_bvh;
};
