// libs: ky_dynamics
// The collision-mesh asset's load takes baked bytes from the asset cache.
// Any bytes must either fail the asset with no mesh held, or give a mesh
// that a triangle-mesh body can stand on: a shape over it answers a ray
// across its bounds without leaving its arrays.
#include "KyBinaryDataReader.h"
#include "KyCollisionMesh.h"
#include "KyCollisionMeshAsset.h"
#include "KyOptimizedBvh.h"
#include "KyStridingMesh.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
class CollisionMeshAssetFuzzRay final : public btTriangleRaycastCallback {
public:
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override { return fraction; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyBinaryDataReader reader(data, int32_t(size));
    KyCollisionMeshAsset asset;
    const bool loaded = asset.load(reader);
    if (loaded != (asset.getCollisionMesh() != nullptr)) std::abort();
    if (!loaded) return 0;
    KyCollisionMesh& mesh = *asset.getCollisionMesh();
    KyStridingMesh striding(&mesh);
    btBvhTriangleMeshShape shape(&striding, true, false);
    shape.setOptimizedBvh(mesh.getBvh(), btVector3(1, 1, 1));
    const KyAabb& box = mesh.getAabb();
    CollisionMeshAssetFuzzRay ray(btVector3(box.min.x, box.min.y, box.min.z), btVector3(box.max.x, box.max.y, box.max.z));
    shape.performRaycast(&ray, ray.m_from, ray.m_to);
    asset.unload();
    if (asset.getCollisionMesh()) std::abort();
    return 0;
}
