/*
 * Judges one ray hit: a missing body or a mesh triangle without a material never blocks, while a
 * body without a collision mesh blocks always.
 */
#include "KyCoronaHitFilter.h"

#include "KyCollisionMesh.h"
#include "KyContactManager.h"
#include "KyRigidBody.h"

bool KyCoronaHitFilter::blocks(const KyRigidBody* body, int triangleIndex) {
    if (!body) return false;
    const KyCollisionMesh* mesh = KyContactManager::getCollisionMesh(body->getCollisionShape());
    if (!mesh) return true;
    const KyCollisionMesh::KyMaterial* material = mesh->getTriangleMaterial(triangleIndex);
    return material && (material->flags & KyCollisionMesh::kCoronaCollision);
}
