/*
 * Draws collision shapes as solids by walking the world's objects and converting Bullet's
 * transforms and shapes into calls on the drawing utilities. drawWorld picks the pose and colour
 * of each visible body and passes its shape to drawShape. That method sends collision meshes to
 * drawMesh, calls itself for the children of compounds, and draws simple shapes directly. Matrices
 * follow the row-vector order throughout, so the transform applied first stands on the left.
 * Nothing is kept between calls.
 */
#include "KyDynamicsDrawCollision.h"

#include "KyAabb.h"
#include "KyCamera.h"
#include "KyCollisionMesh.h"
#include "KyContactManager.h"
#include "KyDynamics.h"
#include "KyGfxUtil.h"
#include "KyMatrix.h"
#include "KyRagdoll.h"
#include "KyRigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

namespace {
const KyVector3 kDrawCollisionLight(0.0f, 0.0f, -1.0f);

KyMatrix drawCollisionMatrix(const btTransform& t) {
    KyMatrix m;
    const btMatrix3x3& b = t.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = b[c][r];
    m.setTranslation(KyVector3(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()));
    return m;
}

KyMatrix drawCollisionScale(const btVector3& s) {
    KyMatrix m;
    m.m[0][0] = s.x();
    m.m[1][1] = s.y();
    m.m[2][2] = s.z();
    return m;
}

// Gathers the corners of every triangle the shape reports.
class KyDrawCollisionTriangles final : public btTriangleCallback, public btInternalTriangleIndexCallback {
public:
    void processTriangle(btVector3* t, int, int) override { add(t); }
    void internalProcessTriangleIndex(btVector3* t, int, int) override { add(t); }
    std::vector<KyVector3> corners;

private:
    void add(const btVector3* t) {
        for (int i = 0; i < 3; ++i) corners.push_back(KyVector3(t[i].x(), t[i].y(), t[i].z()));
    }
};

// Whole triangles per call, within the utilities' point limit.
void drawCollisionTriangles(KyGfxUtil& gfx, const KyColor& color, const std::vector<KyVector3>& corners,
                            const KyMatrix& mvp) {
    // Dividing before multiplying rounds the limit down to a multiple of three: a limit of 100
    // points would give 99, so no triangle is split between two calls.
    constexpr size_t kChunk = size_t(KyGfxUtil::kMaxDrawPoints / 3 * 3);
    for (size_t first = 0; first < corners.size(); first += kChunk) {
        const size_t count = std::min(kChunk, corners.size() - first);
        gfx.drawPrimitives3d(KyGfxPrimitiveType::TriangleList, color, corners.data() + first, int(count), mvp);
    }
}
}  // namespace

void KyDynamicsDrawCollision::drawWorld(btCollisionWorld& world, const KyCamera& camera) {
    KyDynamics* dynamics = KyDynamics::instance();
    if (!KyGfxUtil::instance() || !dynamics) return;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const KyRigidBody* body = KyRigidBody::upcast(objects[i]);
        if (!body) continue;
        // A ragdoll draws all its capsules at its first body.
        if (const auto* part = dynamic_cast<const KyRagdoll::Body*>(body->getMotionState())) {
            const KyRagdoll* ragdoll = part->ragdoll;
            // Comparing addresses finds the ragdoll's first body, so the ragdoll is drawn once
            // however many bodies it has in the world. The other parts are skipped, and no part
            // reaches the visibility test below.
            if (ragdoll && ragdoll->getBodyCount() > 0 && &ragdoll->getBody(0) == part)
                ragdoll->drawDebug(dynamics->getSurfaceColor(ragdoll->getSurfaceType()), camera.getViewProjection());
            continue;
        }
        btTransform transform = body->getWorldTransform();
        // Bullet hands the motion state of a moving body its interpolated pose, while the body
        // itself holds the pose of the last sub-step. Static and kinematic bodies keep the body's
        // own transform.
        if (body->getMotionState() && !body->isStaticOrKinematicObject())
            body->getMotionState()->getWorldTransform(transform);
        const btCollisionShape* shape = body->getCollisionShape();
        btVector3 centre;
        btScalar radius = 0;
        shape->getBoundingSphere(centre, radius);
        // The bounding sphere is given in the shape's space and must be moved into the world
        // before the camera test. The radius needs no change because a btTransform here only
        // rotates and moves.
        centre = transform * centre;
        if (!camera.isSphereVisible(KyVector3(centre.x(), centre.y(), centre.z()), radius)) continue;
        drawShape(drawCollisionMatrix(transform), shape, dynamics->getSurfaceColor(body->surfaceType),
                  camera.getViewProjection());
    }
}

void KyDynamicsDrawCollision::drawShape(const KyMatrix& model, const btCollisionShape* shape, const KyColor& color,
                                        const KyMatrix& viewProj) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx || !shape) return;
    if (const KyCollisionMesh* mesh = KyContactManager::getCollisionMesh(shape)) {
        // Scaling stands on the left so that it acts along the mesh's own axes before the body's
        // pose. On this path the colour argument is not used, since each material brings its own.
        drawMesh(*mesh, drawCollisionScale(shape->getLocalScaling()) * model, viewProj);
        return;
    }
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // The margin is included, so the box is drawn at its full collision size; half extents
            // of 1, 2, 3 give corners at (-1, -2, -3) and (1, 2, 3).
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const KyVector3 half(h.x(), h.y(), h.z());
            gfx->drawAabbSolid(color, KyAabb(half * -1.0f, half), model, viewProj, kDrawCollisionLight);
            break;
        }
        case CONVEX_TRIANGLEMESH_SHAPE_PROXYTYPE: {
            const auto* hull = static_cast<const btConvexTriangleMeshShape*>(shape);
            KyDrawCollisionTriangles triangles;
            // The bounds span the whole float range used by Bullet, so no triangle is left out.
            const btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
            hull->getMeshInterface()->InternalProcessAllTriangles(&triangles, -big, big);
            drawCollisionTriangles(*gfx, color, triangles.corners, model * viewProj);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            gfx->drawSphereSolid(color, static_cast<const btSphereShape*>(shape)->getRadius(), 8, 8, model, viewProj,
                                 kDrawCollisionLight);
            break;
        case MULTI_SPHERE_SHAPE_PROXYTYPE: {
            const auto* spheres = static_cast<const btMultiSphereShape*>(shape);
            for (int i = spheres->getSphereCount() - 1; i >= 0; --i) {
                KyMatrix local;
                const btVector3& p = spheres->getSpherePosition(i);
                local.setTranslation(KyVector3(p.x(), p.y(), p.z()));
                // The sphere's offset is applied first, inside the shape's space, and the body's
                // pose after it.
                gfx->drawSphereSolid(color, spheres->getSphereRadius(i), 8, 8, local * model, viewProj,
                                     kDrawCollisionLight);
            }
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            // The program's capsules lie along X; the solid is drawn along Z.
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            // Bullet's half height covers the straight part without the round caps, so a half
            // height of 1 and a radius of 0.5 pass a length of 2. The quarter turn about Y (half
            // of pi) comes before the model to bring the solid from Z onto X.
            gfx->drawCapsuleSolid(color, 2.0f * capsule->getHalfHeight(), capsule->getRadius(), 8,
                                  KyMatrix::rotationY(1.5707964f) * model, viewProj, kDrawCollisionLight);
            break;
        }
        case CONE_SHAPE_PROXYTYPE: {
            const auto* cone = static_cast<const btConeShape*>(shape);
            gfx->drawConeSolid(color, cone->getHeight(), cone->getRadius(), 8, model, viewProj, kDrawCollisionLight);
            break;
        }
        case CYLINDER_SHAPE_PROXYTYPE: {
            const auto* cylinder = static_cast<const btCylinderShape*>(shape);
            const int axis = cylinder->getUpAxis();
            const btVector3 h = cylinder->getHalfExtentsWithMargin();
            // The up axis selects the matching half extent: with axis 2 and a z half extent of
            // 1.5, the length is 3.
            gfx->drawCylinderSolid(color, 2.0f * h[axis], cylinder->getRadius(), 8, model, viewProj,
                                   kDrawCollisionLight);
            break;
        }
        case STATIC_PLANE_PROXYTYPE: {
            const auto* plane = static_cast<const btStaticPlaneShape*>(shape);
            const btVector3& n = plane->getPlaneNormal();
            btVector3 u, v;
            btPlaneSpace1(n, u, v);
            const btVector3 c = n * plane->getPlaneConstant();
            // The plane has no end, so a square of 200 by 200 units stands for it, centred on the
            // plane's point nearest the shape's origin. u and v are unit vectors at right angles
            // to the normal. The corners run round the edge, so triangles 0 1 2 and 0 2 3 share a
            // diagonal and fill the square.
            const btVector3 q[4] = {c + (u + v) * 100, c + (u - v) * 100, c - (u + v) * 100, c + (v - u) * 100};
            std::vector<KyVector3> corners;
            for (int i : {0, 1, 2, 0, 2, 3}) corners.push_back(KyVector3(q[i].x(), q[i].y(), q[i].z()));
            drawCollisionTriangles(*gfx, color, corners, model * viewProj);
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = compound->getNumChildShapes() - 1; i >= 0; --i)
                drawShape(drawCollisionMatrix(compound->getChildTransform(i)) * model, compound->getChildShape(i),
                          color, viewProj);
            break;
        }
        default:
            break;
    }
}

void KyDynamicsDrawCollision::drawMesh(const KyCollisionMesh& mesh, const KyMatrix& model, const KyMatrix& viewProj) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    const KyDynamics* dynamics = KyDynamics::instance();
    const KyMatrix mvp = model * viewProj;
    const KyArray<uint16_t>& indices = mesh.getIndices();
    const KyArray<KyVector3>& vertices = mesh.getVertices();
    std::vector<KyVector3> corners;
    for (const KyCollisionMesh::KyMaterial& material : mesh.getMaterials()) {
        corners.clear();
        const int32_t end = material.firstIndex + int32_t(material.triangleCount) * 3;
        // A material covers a run of indices, three per triangle: first index 6 with 2 triangles
        // reads 6 to 11. The second test stops a run that would pass the end of the index array.
        for (int32_t i = material.firstIndex; i < end && i < indices.size(); ++i) corners.push_back(vertices[indices[i]]);
        const KyColor color =
            dynamics ? dynamics->getSurfaceColor(material.surfaceType) : KyColor{255, 255, 255, 255};
        drawCollisionTriangles(*gfx, color, corners, mvp);
    }
}
