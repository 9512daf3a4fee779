/*
 * Pushes rigid bodies inside a box-shaped volume along the volume's local Y axis until they reach
 * a top speed. Each dynamics step goes through the overlapping objects, keeps the bodies whose
 * centre is inside and changes their velocity directly, so mass plays no part. The layout drawing
 * shows the direction with arrows.
 */
#include "KyRectangularDirectionalForceAffectorEntity.h"

#include "Ky3dLayoutDrawParams.h"
#include "KyCamera.h"
#include "KyGfxUtil.h"
#include "KyPropEntity.h"
#include "KyRigidBody.h"
#include "KyTransformComponent.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <new>

const KyTypeRecord KyRectangularDirectionalForceAffectorEntity::kTypeRecord{
    "KyRectangularDirectionalForceAffectorEntity", &KyForceAffectorEntity::kTypeRecord};

KyEntity* KyRectangularDirectionalForceAffectorEntity::create(const char*) {
    return new (std::nothrow) KyRectangularDirectionalForceAffectorEntity();
}

KyMatrix KyRectangularDirectionalForceAffectorEntity::getShapeMatrix() const {
    return KyPropEntity::drawMatrix(getTransform()->getWorldTransform(), getTransform()->getWorldScale());
}

void KyRectangularDirectionalForceAffectorEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera || !params.draw) return;
    const KyColor color{255, 128, 128, 255};
    const KyMatrix& viewProj = params.camera->getViewProjection();
    KyMatrix frame = getShapeMatrix();
    util->drawArrowLines(color, 1.0f, 0.25f, 0.25f, frame * viewProj);
    // A quarter turn about the arrow's own Y axis draws a second arrow crossing the first.
    frame.rotateYLocal(-1.5707964f);
    util->drawArrowLines(color, 1.0f, 0.25f, 0.25f, frame * viewProj);
}

void KyRectangularDirectionalForceAffectorEntity::onDynamicsStep(float h) {
    const int count = m_volume.getOverlapCount();
    if (count == 0) return;
    const KyVector3 axis = m_volume.getFrame().getRow(1);
    const btVector3 y(axis.x, axis.y, axis.z);
    for (int i = 0; i < count; ++i) {
        btRigidBody* body = btRigidBody::upcast(m_volume.getOverlap(i));
        // Overlaps that are not rigid bodies upcast to null.
        if (!body) continue;
        const btVector3& origin = body->getWorldTransform().getOrigin();
        if (!m_volume.containsCentre(KyVector3(origin.x(), origin.y(), origin.z()))) continue;
        btVector3 v = body->getLinearVelocity();
        const float s = float(v.dot(y));
        // Faster bodies are left alone, not slowed down.
        if (s >= maxSpeed) continue;
        // Acceleration is a multiple of the body's downward gravity: 2 at -9.81 over 0.02 s adds
        // 0.3924. The cap stops an overshoot, so from 9.9 with a maximum of 10 it adds 0.1.
        const float delta = std::min(-float(body->getGravity().z()) * acceleration * h, maxSpeed - s);
        v += y * delta;
        body->setLinearVelocity(v);
    }
}
