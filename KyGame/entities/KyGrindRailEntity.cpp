/*
 * Steers fast bodies inside a box volume along the volume's Y axis. Activation joins the ghost
 * volume to the world with this entity as its step callback, and transform changes are passed on
 * so that the volume follows the entity. Each physics step then walks the volume's overlaps and
 * hands every rigid body to holdBody, which filters by mass, position and speed before it applies
 * a sideways force and a turning torque. The rail frame comes from the volume, not from the
 * entity's transform.
 */
#include "KyGrindRailEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAabb.h"
#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyBtTransform.h"
#include "KyCamera.h"
#include "KyDynamics.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyPropEntity.h"
#include "KyRigidBody.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

#include <cmath>
#include <new>

namespace {
btVector3 railBt(const KyVector3& v) { return btVector3(v.x, v.y, v.z); }
}  // namespace

const KyTypeRecord KyGrindRailEntity::kTypeRecord{"KyGrindRailEntity", &KyEntity::kTypeRecord};

KyEntity* KyGrindRailEntity::create(const char*) { return new (std::nothrow) KyGrindRailEntity(); }

KyGrindRailEntity::KyGrindRailEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) {
        KyGfxUtil* util = KyGfxUtil::instance();
        if (!util || !params.camera || !params.draw) return;
        // The cube drawn below runs from -1 to 1 on each axis, so that the entity's scale counts
        // as half extents, as it does for the volume.
        const KyMatrix box =
            KyPropEntity::drawMatrix(getTransform()->getWorldTransform(), getTransform()->getWorldScale());
        util->drawAabbLines(KyColor{255, 255, 0, 255}, KyAabb({-1, -1, -1}, {1, 1, 1}),
                            box * params.camera->getViewProjection());
    };
    getTransform()->setChangeCallback([this]() { onTransformChanged(); });
    auto addFloat = [this](const char* name, float& member) {
        getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>(name, member));
    };
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", initiallyActive));
    addFloat("Linear Spring Coeff", linearSpringCoeff);
    addFloat("Linear Damping Coeff", linearDampingCoeff);
    addFloat("Angular Spring Coeff", angularSpringCoeff);
    addFloat("Angular Damping Coeff", angularDampingCoeff);
    m_script->addInputPlug("Activate", KyParamDecl(), [this](const KyParams&) {
        activate();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Deactivate", KyParamDecl(), [this](const KyParams&) {
        deactivate();
        return KyRetVal::none();
    });
}

// Covers an entity destroyed without onPreRelease. The step callback points at this object, so the
// volume must leave the world before the object goes.
KyGrindRailEntity::~KyGrindRailEntity() { deactivate(); }

void KyGrindRailEntity::onPostLoad() {
    // The choice waits for the end of loading, because in the constructor the property still holds
    // its default.
    if (initiallyActive) activate();
}

void KyGrindRailEntity::onPreRelease() { deactivate(); }

void KyGrindRailEntity::activate() {
    const KyTransformComponent* t = getTransform();
    m_volume.join(t->getWorldTransform(), t->getWorldScale(), kGroup, kMask, *this);
}

void KyGrindRailEntity::deactivate() { m_volume.leave(*this); }

void KyGrindRailEntity::onTransformChanged() {
    m_volume.follow(getTransform()->getWorldTransform(), getTransform()->getWorldScale());
}

void KyGrindRailEntity::onDynamicsStep(float) {
    for (int i = 0, n = m_volume.getOverlapCount(); i < n; ++i) {
        // The upcast gives null for collision objects that are not rigid bodies, and those are
        // skipped.
        if (btRigidBody* body = btRigidBody::upcast(m_volume.getOverlap(i))) holdBody(*body);
    }
}

bool KyGrindRailEntity::holdBody(btRigidBody& body) {
    // Static and kinematic bodies have an inverse mass of zero. Leaving here also keeps the
    // division for the mass further down valid.
    if (body.getInvMass() == 0.0f) return false;
    const btVector3& origin = body.getWorldTransform().getOrigin();
    // An overlap only means that the shapes or their bounds touch; the body's centre must lie in
    // the box as well.
    if (!m_volume.containsCentre(KyVector3(origin.x(), origin.y(), origin.z()))) return false;
    const KyMatrix& rail = m_volume.getFrame();
    const btVector3 X = railBt(rail.getRow(0)), Y = railBt(rail.getRow(1));
    const btVector3 o = railBt(rail.getTranslation());
    const btVector3 v = body.getLinearVelocity();
    const float D = float(v.dot(Y));
    // The speed counts along the rail only, so a fast crossing at right angles is not held. The
    // negated comparison also turns away a NaN speed.
    if (!(std::fabs(D) > kMinSpeed)) return false;

    // The rail frame points along the motion.
    KyMatrix frame = rail;
    // Negating both X and Y is a half turn about the frame's third axis, so the frame stays a
    // proper rotation; negating Y alone would mirror it and spoil the quaternion taken from it
    // below. A body with D = -30 is thus turned toward -Y instead of being swung round against its
    // motion.
    if (D < 0.0f) {
        frame.setRow(0, rail.getRow(0) * -1.0f, 0.0f);
        frame.setRow(1, rail.getRow(1) * -1.0f, 0.0f);
    }
    KyRigidBody* ky = KyRigidBody::upcast(&body);
    if (ky && ky->owner && ky->owner->getTypeRecord()->isA(&KyBoatEntity::kTypeRecord)) {
        auto* boat = static_cast<KyBoatEntity*>(ky->owner);
        // The boat gets the direction-corrected frame, not the raw rail. This entity only ever
        // sets onRail and never clears it.
        boat->railFrame = frame;
        boat->railScale = m_volume.getHalfExtents();
        boat->onRail = true;
    }

    // Sideways spring toward the rail line; nothing along the rail or up.
    const float mass = 1.0f / body.getInvMass();
    const float x = float((origin - o).dot(X));
    const float vx = float(v.dot(X));
    // Multiplying by the mass makes the coefficients accelerations, so light and heavy bodies
    // answer alike. With the defaults, x = 2 and vx = 1 give -(10 * 2 + 8 * 1) = -28 along X. The
    // unflipped X serves both directions of travel, since flipping it would change the sign of x
    // and vx too.
    body.applyCentralForce(X * (-mass * (linearSpringCoeff * x + linearDampingCoeff * vx)));

    // Turn the body onto the rail's frame.
    const btQuaternion target = toBtTransform(frame).getRotation();
    // The world-space rotation that takes the body's present orientation to the target.
    btQuaternion error = target * body.getWorldTransform().getRotation().inverse();
    if (error.getW() < 0) error = -error;  // the shorter way round
    btScalar angle = error.getAngle();
    btVector3 axis = error.getAxis();
    // At a near-zero angle the quaternion has no meaningful axis and Bullet returns an arbitrary
    // one, so it is cleared.
    if (!(angle > SIMD_EPSILON)) axis.setZero();
    const btVector3 turn = axis * angle;
    // The bracket in the torque below is a wanted angular acceleration: an error of 0.1 rad at the
    // default spring gives 20 rad/s². The world inertia tensor, the inverse of what Bullet stores,
    // turns it into a torque. A body with locked rotation has a singular tensor that cannot be
    // inverted; it still counts as held, as the sideways force has already been applied.
    btMatrix3x3 inertia = body.getInvInertiaTensorWorld();
    if (inertia.determinant() == 0) return true;  // no rotation to give
    inertia = inertia.inverse();
    body.applyTorque(inertia * (turn * angularSpringCoeff - body.getAngularVelocity() * angularDampingCoeff));
    return true;
}
