/*
 * Marks a prop's body as a ramp and adjusts its contacts with boats. Post-load sets the body
 * flags, installs the contact callback and turns the angle into a limit on the normal. The
 * callback then compares contact normals with that limit, so changing the angle or half-pipe
 * setting after post-load has no effect on its own.
 */
#include "KyRampEntity.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyContactInfo.h"
#include "KyDepthFogComponent.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyVertexBuffer.h"
#include "KyVertexColorComponent.h"

#include <cmath>
#include <new>

const KyTypeRecord KyRampEntity::kTypeRecord{"KyRampEntity", &KyPropEntity::kTypeRecord};

KyEntity* KyRampEntity::create(const char*) { return new (std::nothrow) KyRampEntity(); }

KyRampEntity::KyRampEntity() {
    m_vertexColor = addComponent(new KyVertexColorComponent(this));
    m_depthFog = addComponent(new KyDepthFogComponent(this));
    getProperties().add(new KyAngleProperty("Angle Threshold", angleThreshold));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Half Pipe", halfPipe));
}

void KyRampEntity::onPostLoad() {
    KyPropEntity::onPostLoad();
    KyRigidBodyComponent* rigidBody = getRigidBody();
    if (KyRigidBody* body = rigidBody->getBody()) {
        // Existing flags are kept; a half pipe adds 32 and 128.
        const uint32_t flags = body->extendedFlags | kRampFlag | (halfPipe ? kHalfPipeFlag : 0u);
        rigidBody->setExtendedFlags(flags);
        body->extendedFlags = flags;
    }
    rigidBody->setContactCallback(this);
    // Thirty degrees gives about -0.866. A slope of 20 degrees has a normal z near -0.94 and
    // passes; one of 40 degrees, near -0.77, does not.
    m_normalThreshold = -std::cos(angleThreshold);
}

bool KyRampEntity::onContact(KyContactInfo& info) {
    KyRigidBody* other = info.other;
    if (!other || !other->owner || !other->owner->getTypeRecord()->isA(&KyBoatEntity::kTypeRecord)) return true;
    const KyVector3& n = info.normal;
    if (!(n.z < m_normalThreshold)) return true;
    const btVector3 bv = other->getLinearVelocity();
    const KyVector3 v(bv.x(), bv.y(), bv.z());
    const float f = dot(v, n);
    const KyVector3 a = v + n * f;
    const KyVector3 b = n * f;
    // The length test rules out a zero divisor and keeps the friction above -1 and at most 0.
    // Otherwise the contact keeps its friction.
    if (a.lengthSquared() > b.lengthSquared()) info.friction = -b.length() / a.length();
    static_cast<KyBoatEntity*>(other->owner)->getHull().rampJump = true;
    return true;
}
