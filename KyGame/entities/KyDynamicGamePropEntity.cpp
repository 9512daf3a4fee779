#include "KyDynamicGamePropEntity.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "KyAudioEventNameProperty.h"
#include "KyBasicProperty.h"
#include "KyContactInfo.h"
#include "KyDBEntryProperty.h"
#include "KyDynamics.h"
#include "KyFluidsSphere.h"
#include "KyParams.h"
#include "KyPropBreak.h"
#include "KyPropEffects.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyRigidBodyFluidsBody.h"
#include "KyScriptComponent.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
template <typename T, int32_t Tag>
void addProperty(KyProperties& p, const char* name, T& member) {
    p.add(new KyBasicProperty<T, Tag>(name, member));
}

btVector3 bt(const KyVector3& v) { return btVector3(v.x, v.y, v.z); }

// Rows X, Y, Z of the body's rotation.
KyMatrix bodyRotation(const btRigidBody& body) {
    const btMatrix3x3& b = body.getWorldTransform().getBasis();
    KyMatrix m = KyMatrix::kIdentity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = float(b[c][r]);
    return m;
}
}  // namespace

const KyTypeRecord KyDynamicGamePropEntity::kTypeRecord{"KyDynamicGamePropEntity", &KyDynamicPropEntity::kTypeRecord};

KyEntity* KyDynamicGamePropEntity::create(const char*) { return new (std::nothrow) KyDynamicGamePropEntity(); }

KyDynamicGamePropEntity::KyDynamicGamePropEntity() {
    KyProperties& p = getProperties();
    m_typeProperty = p.add(new KyDBEntryProperty("Type", typeName, "PropDB"));
    m_typeProperty->setWatcher(this, &KyDynamicGamePropEntity::loadPropData);
    addProperty<float, KyProperty::kFloat>(p, "Fluids Radius", fluidsRadius);
    addProperty<float, KyProperty::kFloat>(p, "Fluids Density", fluidsDensity);
    addProperty<float, KyProperty::kFloat>(p, "Fluids Drag Coeff", fluidsDragCoeff);
    addProperty<float, KyProperty::kFloat>(p, "Fluids Lift Coeff", fluidsLiftCoeff);
    addProperty<KyVector3, KyProperty::kVector3>(p, "Hydrodynamic Center", hydrodynamicCenter);
    addProperty<bool, KyProperty::kBool>(p, "Linear Anchor", linearAnchor);
    addProperty<bool, KyProperty::kBool>(p, "Angular Anchor", angularAnchor);
    addProperty<float, KyProperty::kFloat>(p, "Anchor Spring Coeff", anchorSpringCoeff);
    addProperty<float, KyProperty::kFloat>(p, "Anchor Damping Coeff", anchorDampingCoeff);
    addProperty<bool, KyProperty::kBool>(p, "Hard Hit", hardHit);
    p.add(new KyAudioEventNameProperty("Sfx Name", sfxName));
    p.add(new KyStringProperty("Splash Pfx Name", splashPfxName));
    addProperty<float, KyProperty::kFloat>(p, "Splash Speed", splashSpeed);
    addProperty<bool, KyProperty::kBool>(p, "Collision Lighting", collisionLighting);
    getScript()->addInputPlug("Activate", KyParamDecl(), [this](const KyParams&) {
        getRigidBody()->activate();
        return KyRetVal::none();
    });
    getScript()->addInputPlug("Deactivate", KyParamDecl(), [this](const KyParams&) {
        getRigidBody()->deactivate();
        return KyRetVal::none();
    });
}

KyDynamicGamePropEntity::~KyDynamicGamePropEntity() {
    if (m_stepCallback)
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeStepCallback(this);
}

void KyDynamicGamePropEntity::onLoadFinished() {
    KyDynamicPropEntity::onLoadFinished();
    loadPropData();
}

void KyDynamicGamePropEntity::loadPropData() { m_tuning.read(m_typeProperty->getDB(), typeName); }

void KyDynamicGamePropEntity::onPostLoad() {
    KyRigidBodyComponent* rigid = getRigidBody();
    rigid->setContactCallback(this);
    rigid->setExtendedFlags(kKyBodyExplosionPush);
    m_hitPending = m_splashPending = m_hideRequested = false;
    m_contactBreaker = nullptr;
    m_hitTimer = 0.0f;
    m_inWater = true;
    KyDynamicPropEntity::onPostLoad();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyDynamicGamePropEntity::tickDecision, KyTickPhase::Decision);
}

void KyDynamicGamePropEntity::onPreRelease() {
    KyDynamicPropEntity::onPreRelease();  // hides, which removes the step callback
}

void KyDynamicGamePropEntity::show() {
    if (isShown()) return;
    KyDynamicPropEntity::show();
    const KyMatrix& world = getTransform()->getWorldTransform();
    m_anchorPosition = world.getTranslation();
    m_anchorOrientation = KyQuaternion::fromRotationMatrix(world);
    if (fluidsRadius > 0.0f || linearAnchor || angularAnchor) {
        if (KyDynamics* dynamics = KyDynamics::instance()) {
            dynamics->addStepCallback(this);
            m_stepCallback = true;
        }
    }
}

void KyDynamicGamePropEntity::hide() {
    if (!isShown()) return;
    KyDynamicPropEntity::hide();
    if (m_stepCallback) {
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeStepCallback(this);
        m_stepCallback = false;
    }
}

void KyDynamicGamePropEntity::onDynamicsStep(float) {
    KyRigidBody* body = getRigidBody()->getBody();
    if (!body) return;
    const int state = body->getActivationState();
    if (state == ISLAND_SLEEPING || state == DISABLE_SIMULATION) return;
    if (fluidsRadius > 0.0f) applyWater(*body);
    if (linearAnchor) applyLinearAnchor(*body);
    if (angularAnchor) applyAngularAnchor(*body);
}

void KyDynamicGamePropEntity::applyWater(btRigidBody& body) {
    const KyMatrix rotation = bodyRotation(body);
    const btVector3& origin = body.getWorldTransform().getOrigin();
    const KyVector3 local = hydrodynamicCenter - getRigidBody()->getCenterOfMass();
    const KyVector3 centre = rotation.transformDirection(local) + KyVector3(origin.x(), origin.y(), origin.z());
    const KyRigidBodyFluidsBody fluidsBody(body);
    KyFluidsSphere sphere;
    sphere.body = &fluidsBody;
    sphere.center = centre;
    sphere.mass = mass;
    sphere.radius = fluidsRadius;
    sphere.density = fluidsDensity;
    sphere.dragCoeff = fluidsDragCoeff;
    sphere.liftCoeff = fluidsLiftCoeff;
    computeSphereFluidForce(sphere);
    if (std::isfinite(sphere.force.x) && std::isfinite(sphere.force.y) && std::isfinite(sphere.force.z))
        body.applyForce(bt(sphere.force), bt(centre) - origin);
    const KyVector3 relative = KyPropEffects::velocityOf(static_cast<KyRigidBody&>(body)) - sphere.waterVelocity;
    if (sphere.inWater && !m_inWater && relative.length() > splashSpeed * KyPropTuning::kMphToMetres)
        m_splashPending = true;
    m_inWater = sphere.inWater;
}

void KyDynamicGamePropEntity::applyLinearAnchor(btRigidBody& body) {
    const KyMatrix rotation = bodyRotation(body);
    const btVector3& origin = body.getWorldTransform().getOrigin();
    const KyVector3 p =
        KyVector3(origin.x(), origin.y(), origin.z()) - rotation.transformDirection(getRigidBody()->getCenterOfMass());
    const btVector3& v = body.getLinearVelocity();
    const KyVector3 toAnchor = m_anchorPosition - p;
    const float fx = mass * (anchorSpringCoeff * toAnchor.x - anchorDampingCoeff * float(v.x()));
    const float fy = mass * (anchorSpringCoeff * toAnchor.y - anchorDampingCoeff * float(v.y()));
    if (std::isfinite(fx) && std::isfinite(fy)) body.applyCentralForce(btVector3(fx, fy, 0.0f));
}

void KyDynamicGamePropEntity::applyAngularAnchor(btRigidBody& body) {
    const KyMatrix rotation = bodyRotation(body);
    const KyQuaternion c = KyQuaternion::fromRotationMatrix(rotation);
    const float n2 = c.dot(c);
    const KyQuaternion i = n2 > 0.0f ? KyQuaternion(-c.x, -c.y, -c.z, c.w) * (1.0f / n2) : KyQuaternion(0, 0, 0, 0);
    const KyQuaternion& a = m_anchorOrientation;
    const KyQuaternion r(a.w * i.x + a.x * i.w + a.y * i.z - a.z * i.y, a.w * i.y - a.x * i.z + a.y * i.w + a.z * i.x,
                         a.w * i.z + a.x * i.y - a.y * i.x + a.z * i.w, a.w * i.w - a.x * i.x - a.y * i.y - a.z * i.z);
    KyVector3 axis;
    float angle = 0.0f;
    r.toAxisAngle(axis, angle);
    const KyVector3 e = rotation.transformDirection(axis * -angle);
    const btVector3& w = body.getAngularVelocity();
    const btVector3 alpha(anchorSpringCoeff * e.x - anchorDampingCoeff * float(w.x()),
                          anchorSpringCoeff * e.y - anchorDampingCoeff * float(w.y()),
                          anchorSpringCoeff * e.z - anchorDampingCoeff * float(w.z()));
    const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
    // A body with a zero inverse inertia (infinite inertia) cannot be turned.
    if (std::fabs(float(invInertia.determinant())) < 1e-20f) return;
    const btVector3 torque = invInertia.inverse() * alpha;
    if (std::isfinite(torque.x()) && std::isfinite(torque.y()) && std::isfinite(torque.z())) body.applyTorque(torque);
}

bool KyDynamicGamePropEntity::onContact(KyContactInfo& info) {
    KyRigidBody* own = getRigidBody()->getBody();
    KyRigidBody* other = info.other;
    if (!own || !other) return true;
    if ((other->getCollisionGroup() & kKyCollisionBoat) && KyPropBreak::hasContactResponse(*other) &&
        m_hitTimer >= kHitInterval) {
        const KyVector3 relative = KyPropEffects::velocityOf(*own) - KyPropEffects::velocityOf(*other);
        if (dot(relative, info.normal) < -m_tuning.thresholdSpeed) {
            m_contactBreaker = other->owner;
            m_hitPending = true;
            m_hitTimer = 0.0f;
        }
    }
    if (other->getCollisionGroup() & kDeactivationGroup) m_hideRequested = true;
    return true;
}

void KyDynamicGamePropEntity::tickDecision(float dt) {
    m_hitTimer += dt;
    if (m_hideRequested) {
        hide();
        m_hideRequested = false;
    }
    const KyTransformComponent* t = getTransform();
    if (m_hitPending) {
        m_tuning.sendShake(m_contactBreaker);
        KyPropEffects::playSound(sfxName, t->getWorldPosition());
        m_hitPending = false;
        m_contactBreaker = nullptr;
    }
    if (m_splashPending) {
        m_splashPending = false;
        KyMatrix at = KyMatrix::kIdentity;
        at.setTranslation(t->getWorldPosition());
        KyPropEffects::startEffect(splashPfxName, at, 1.0f, KyVector3());
    }
    if (collisionLighting) {
        KyPropEffects::applyCollisionLighting(*getModel(), t->getWorldPosition());
    }
    if (isShown() && t->getWorldPosition().z < kLowestZ) hide();
}
