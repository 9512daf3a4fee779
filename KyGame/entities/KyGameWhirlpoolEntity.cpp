/*
 * Pulls rigid bodies along a funnel-shaped flow. updateWave fits a ghost box around the funnel,
 * post-load puts the box in the physics world and starts the step callback, and each step asks
 * flowAt for the flow at every overlapping body.
 */
#include "KyGameWhirlpoolEntity.h"

#include "KyBasicProperty.h"
#include "KyDynamics.h"
#include "KyTransformComponent.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <new>

const KyTypeRecord KyGameWhirlpoolEntity::kTypeRecord{"KyGameWhirlpoolEntity", &KyWhirlpoolWaveEntity::kTypeRecord};

KyEntity* KyGameWhirlpoolEntity::create(const char*) { return new (std::nothrow) KyGameWhirlpoolEntity(); }

KyGameWhirlpoolEntity::KyGameWhirlpoolEntity() {
    auto* h = new KyBasicProperty<float, KyProperty::kFloat>("Height", height);
    h->notify = true;
    h->setWatcher(this, &KyGameWhirlpoolEntity::updateWave);
    getProperties().add(h);
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Acceleration", acceleration));
    // Virtual calls made by a base constructor stop at the base's version, so the volume is first
    // placed here.
    updateWave();
}

KyGameWhirlpoolEntity::~KyGameWhirlpoolEntity() {
    if (m_inPlay) onPreRelease();
}

void KyGameWhirlpoolEntity::updateWave() {
    KyWhirlpoolWaveEntity::updateWave();
    const float outer = getOuterRadius(), depth = getDepth();
    KyMatrix frame = getTransform() ? getTransform()->getWorldTransform() : KyMatrix();
    const KyVector3 up = frame.getRow(2).normalized();
    // The box must reach from -depth to +height, so its centre moves by half the difference. With
    // height 10 and depth 4 the centre lies 3 up and the half height is 7, giving -4 to 10.
    frame.setTranslation(frame.getTranslation() + up * ((height - depth) * 0.5f));
    m_volume.place(frame, KyVector3(outer, outer, (height + depth) * 0.5f));
}

void KyGameWhirlpoolEntity::updateLayoutBounds() {
    const float outer = getOuterRadius();
    setLayoutBounds({-outer, -outer, -getDepth()}, {outer, outer, height});
}

void KyGameWhirlpoolEntity::onPostLoad() {
    KyWhirlpoolWaveEntity::onPostLoad();
    KyDynamics* dynamics = KyDynamics::instance();
    if (m_inPlay || !dynamics) return;
    m_volume.addToWorld(kGroup, kMask);
    dynamics->addStepCallback(this);
    m_inPlay = true;
}

void KyGameWhirlpoolEntity::onPreRelease() {
    if (m_inPlay) {
        m_volume.removeFromWorld();
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeStepCallback(this);
        m_inPlay = false;
    }
    KyWhirlpoolWaveEntity::onPreRelease();
}

bool KyGameWhirlpoolEntity::flowAt(const KyVector3& offset, KyVector3& direction, float& speed) const {
    const float inner = getInnerRadius(), outer = getOuterRadius(), depth = getDepth();
    const float d = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // The strict bounds keep d and s above zero for the divisions below, and s under 1.
    if (!(d > inner && d < outer && offset.z > -depth && offset.z < height)) return false;
    const KyVector3 r(offset.x / d, offset.y / d, 0.0f);
    // With inner 2, outer 10 and d 4, s is 0.5; depth 4 then gives slope -0.5, the downhill tilt
    // of the inward direction n. Linear speed 3 and angular speed 4 combine to 5, and the factor 1
    // - s leaves 2.5.
    const float s = std::sqrt((d - inner) / (outer - inner));
    const float slope = -0.5f * depth / ((outer - inner) * s);
    KyVector3 n(-r.x, -r.y, slope);
    n.normalize();
    const KyVector3 t(-r.y, r.x, 0.0f);
    direction = (n * getLinearSpeed() + t * getAngularSpeed()) * (1.0f - s);
    speed = direction.normalize();
    return true;
}

void KyGameWhirlpoolEntity::onDynamicsStep(float) {
    const KyVector3 centre = getTransform()->getWorldPosition();
    for (int i = 0, n = m_volume.getOverlapCount(); i < n; ++i) {
        btRigidBody* body = btRigidBody::upcast(m_volume.getOverlap(i));
        // Static and kinematic bodies have zero inverse mass, which the force below divides by.
        if (!body || body->getInvMass() == 0.0f) continue;
        const btVector3& o = body->getWorldTransform().getOrigin();
        KyVector3 direction;
        float speed = 0.0f;
        if (!flowAt(KyVector3(o.x(), o.y(), o.z()) - centre, direction, speed)) continue;
        const btVector3 w(direction.x, direction.y, direction.z);
        if (!(float(body->getLinearVelocity().dot(w)) < speed)) continue;
        // applyCentralForce scales by the body's linear factor.
        body->applyCentralForce(w * (acceleration / body->getInvMass()));
    }
}
