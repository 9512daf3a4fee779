/*
 * Copies a Bullet body's state into the engine's vector and matrix types at each call, so the
 * fluids forces read the body as it stands then; nothing is cached.
 */
#include "KyRigidBodyFluidsBody.h"

#include <btBulletDynamicsCommon.h>

namespace {
KyVector3 fluidsBodyVector(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
}  // namespace

// The library's basis rows are the columns of our 3x3 part (column vectors
// there, row vectors here).
KyMatrix KyRigidBodyFluidsBody::getWorldTransform() const {
    const btTransform& t = m_body.getWorldTransform();
    const btMatrix3x3& b = t.getBasis();
    // The loop below fills only the 3x3 part, so the identity supplies the cells outside it and
    // the translation.
    KyMatrix m = KyMatrix::kIdentity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = float(b[c][r]);
    m.setTranslation(fluidsBodyVector(t.getOrigin()));
    return m;
}

KyVector3 KyRigidBodyFluidsBody::getLinearVelocity() const { return fluidsBodyVector(m_body.getLinearVelocity()); }
KyVector3 KyRigidBodyFluidsBody::getAngularVelocity() const { return fluidsBodyVector(m_body.getAngularVelocity()); }
float KyRigidBodyFluidsBody::getInverseMass() const { return float(m_body.getInvMass()); }
KyVector3 KyRigidBodyFluidsBody::getGravity() const { return fluidsBodyVector(m_body.getGravity()); }
