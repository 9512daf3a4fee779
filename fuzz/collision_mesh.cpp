// libs: ky_dynamics
// Baked collision meshes come from the baked-asset cache. Any bytes must
// either fail the load with the mesh cleared, or give a mesh whose every
// index, material number and BVH node stays inside its arrays: a full
// traversal of the tree and a second save must stay in bounds.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCollisionMesh.h"
#include "KyOptimizedBvh.h"
#include "KyStridingMesh.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
class CollisionMeshFuzzCallback final : public btNodeOverlapCallback {
public:
    explicit CollisionMeshFuzzCallback(const KyCollisionMesh& mesh) : m_mesh(mesh) {}
    void processNode(int subPart, int triangleIndex) override {
        if (subPart != 0 || !m_mesh.getTriangleMaterial(triangleIndex)) std::abort();
        const KyVector3 n = m_mesh.getTriangleNormal(triangleIndex);
        sum += n.x;
    }
    float sum = 0.0f;

private:
    const KyCollisionMesh& m_mesh;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyBinaryDataReader reader(data, int32_t(size));
    KyCollisionMesh mesh;
    if (!mesh.load(reader)) {
        if (mesh.getTriangleCount() != 0 || mesh.getBvh()) std::abort();
        return 0;
    }
    CollisionMeshFuzzCallback callback(mesh);
    const btVector3 huge(1e30f, 1e30f, 1e30f);
    mesh.getBvh()->reportAabbOverlappingNodex(&callback, -huge, huge);
    mesh.getBvh()->reportRayOverlappingNodex(&callback, btVector3(-1e3f, 0, 0), btVector3(1e3f, 0, 0));
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer;
    writer.setOutput(&bytes);
    mesh.save(writer);
    return 0;
}
