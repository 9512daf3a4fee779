#pragma once
// The collision view: every rigid body's shape drawn as lit solids in the
// debug colour of its surface, through the immediate 3D drawing; a started
// ragdoll draws its capsules itself (KyRagdoll::drawDebug). Main thread,
// with the world idle (callers wait for the step first).
#include "KyColor.h"

class KyCamera;
class KyCollisionMesh;
struct KyMatrix;
class btCollisionShape;
class btCollisionWorld;

class KyDynamicsDrawCollision {
public:
    // Each rigid body of the world, in the world's order, that the camera
    // may see.
    static void drawWorld(btCollisionWorld& world, const KyCamera& camera);
    // One shape under `model` (row-vector order); nothing for types the view
    // does not know.
    static void drawShape(const KyMatrix& model, const btCollisionShape* shape, const KyColor& color,
                          const KyMatrix& viewProj);
    // The mesh's triangles, each material's in the debug colour of its
    // surface type.
    static void drawMesh(const KyCollisionMesh& mesh, const KyMatrix& model, const KyMatrix& viewProj);
};
