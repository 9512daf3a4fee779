/*
 * Runs a lantern that follows the water height until a contact or an explosion breaks it. Both
 * sources only record the break in m_break; the "Decision" tick joins that state, swaps the model
 * for its pieces, and starts effect and sound. The transform is the master position: place copies
 * it to the model and the collision sphere, so it has to follow each move made here. m_drawn
 * carries news from drawing to the next tick, which moves only a lantern that was seen.
 */
#include "KyFloatingLanternEntity.h"

#include "Ky3dDrawBreakableModelComponent.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "Ky3dLayoutComponent.h"
#include "KyAudioEventNameProperty.h"
#include "KyBasicProperty.h"
#include "KyContactInfo.h"
#include "KyDynamics.h"
#include "KyDynamicsWorld.h"
#include "KyGfxDrawParams.h"
#include "KyLog.h"
#include "KyPropBreak.h"
#include "KyPropEffects.h"
#include "KyPropEntity.h"
#include "KyRigidBody.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyWater.h"

#include <new>

const KyTypeRecord KyFloatingLanternEntity::kTypeRecord{"KyFloatingLanternEntity", &KyEntity::kTypeRecord};

// Null when there is no memory for the entity itself.
KyEntity* KyFloatingLanternEntity::create(const char*) { return new (std::nothrow) KyFloatingLanternEntity(); }

KyFloatingLanternEntity::KyFloatingLanternEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_model = addComponent(new Ky3dDrawStaticModelComponent(this));
    m_breakable = addComponent(new Ky3dDrawBreakableModelComponent(this));
    m_model->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { m_model->drawLayout(params); };
    KyProperties& p = getProperties();
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "Collision Radius", collisionRadius);
    kyAddBasicProperty<KyVector3, KyProperty::kVector3>(p, "Collision Offset", collisionOffset);
    kyAddBasicProperty<float, KyProperty::kFloat>(p, "GamePad Vibration", gamePadVibration);
    p.add(new KyStringProperty("Pfx Name", pfxName));
    kyAddBasicProperty<KyVector3, KyProperty::kVector3>(p, "Pfx Offset", pfxOffset);
    p.add(new KyAudioEventNameProperty("Sfx Name", sfxName));
    glow.addProperties(p);
    getEventMap().registerHandler("OnExplosion", [this](const KyParams& params) {
        m_break.onExplosion(params, getTransform()->getWorldPosition());
    });

    m_shape = std::make_unique<btSphereShape>(kBodyRadius);
    // Mass 0 makes the body static for Bullet, and there is no motion state, so the sphere moves
    // only when place writes its transform.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, m_shape.get());
    m_body = std::make_unique<KyRigidBody>(info, this, kKyCollisionStaticProp, uint16_t(0xFFFE));
    m_body->setCollisionFlags(kBodyCollisionFlags);
    m_body->setActivationState(DISABLE_DEACTIVATION);
    m_body->extendedFlags |= kKyBodyExplosionEvent;
    m_body->contactCallback = this;
}

// The world refers to the body by plain pointer, so the body has to leave it before m_body is
// freed. After onPreRelease this does nothing more.
KyFloatingLanternEntity::~KyFloatingLanternEntity() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    removeBody();
}

void KyFloatingLanternEntity::onLoadFinished() { glow.loadTexture(); }

// place runs before addBody, so the sphere enters the world where the lantern stands and not at an
// old position.
void KyFloatingLanternEntity::onPostLoad() {
    m_break.clear();
    m_drawn = false;
    place();
    m_model->show();
    addBody();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyFloatingLanternEntity::tickDecision, KyTickPhase::Decision);
}

void KyFloatingLanternEntity::onPreRelease() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_model->hide();
    removeBody();
}

void KyFloatingLanternEntity::addBody() {
    if (m_inWorld) return;
    if (KyDynamics* dynamics = KyDynamics::instance()) {
        dynamics->addRigidBody(m_body.get());
        m_inWorld = true;
    }
}

void KyFloatingLanternEntity::removeBody() {
    if (!m_inWorld) return;
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeRigidBody(m_body.get());
    // Cleared even when the dynamics service is already gone, so a later addBody is not blocked.
    m_inWorld = false;
}

void KyFloatingLanternEntity::place() {
    const KyTransformComponent* t = getTransform();
    const KyMatrix& world = t->getWorldTransform();
    m_model->updateTransform(KyPropEntity::drawMatrix(world, t->getWorldScale()));
    btTransform at = btTransform::getIdentity();
    // The offset is in the lantern's own space and turns with it. The sphere itself needs no
    // rotation.
    const KyVector3 centre = world.transformPoint(collisionOffset);
    at.setOrigin(btVector3(centre.x, centre.y, centre.z));
    m_body->setWorldTransform(at);
    // Bullet keeps a second transform for interpolation; left alone, it would still hold the old
    // place.
    m_body->setInterpolationWorldTransform(at);
    if (m_inWorld)
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->getDynamicsWorld()->updateSingleAabb(m_body.get());
}

bool KyFloatingLanternEntity::onContact(KyContactInfo& info) {
    KyRigidBody* other = info.other;
    // The first break wins: while one is pending, further contacts cannot replace its breaker or
    // velocity before the tick has used them.
    if (m_break.isPending()) return false;
    if (!other) return true;
    if (!KyPropBreak::hasContactResponse(*other)) return true;
    const bool boat = (other->getCollisionGroup() & kKyCollisionBoat) != 0;
    // The strength is zero for a partner that is not a boat, so only boats pass on a vibration.
    m_break.markFromContact(*m_body, *other, boat ? gamePadVibration : 0.0f);
    return false;
}

void KyFloatingLanternEntity::draw(const KyGfxDrawParams& params) {
    m_model->draw(params);
    glow.draw(getTransform()->getWorldTransform(), params);
    m_drawn = true;
}

void KyFloatingLanternEntity::tickDecision(float dt) {
    m_breakable->updateTimer(dt);
    // The worker's breaker and vibration reach the main thread here.
    m_break.join();
    if (m_break.isPending()) {
        // A break reported when the model is no longer idle is dropped by the clear below, so
        // effect and sound do not start twice.
        if (m_breakable->getState() == Ky3dDrawBreakableModelComponent::kIdle) {
            const KyTransformComponent* t = getTransform();
            const KyMatrix& world = t->getWorldTransform();
            KyEntity* breaker = m_break.getBreaker();
            kyLog("lantern %s: broken (%s)\n", getName().c_str(), breaker ? breaker->getName().c_str() : "no breaker");
            m_model->hide();
            // Out of the world, the sphere reports no more contacts while the pieces fly.
            removeBody();
            m_breakable->startBreak(world, m_break.getVelocity(), KyPropEffects::drawnColor(*m_model));
            // Keeps the lantern's rotation and scale; only the origin moves to the offset point.
            KyMatrix at = world;
            at.setTranslation(world.transformPoint(pfxOffset));
            KyPropEffects::startEffect(pfxName, at, KyPropEffects::uniformScale(t->getWorldScale()),
                                       m_break.getVelocity());
            KyPropEffects::playSound(sfxName, t->getWorldPosition());
        }
        // Comes last because the breaker and the velocity are read from this state above.
        m_break.clear();
    }
    if (m_breakable->getState() == Ky3dDrawBreakableModelComponent::kBreaking) {
        m_breakable->updatePieces(dt);
    } else if (m_drawn && m_breakable->getState() == Ky3dDrawBreakableModelComponent::kIdle) {
        // Only a lantern someone sees follows the waves. Where no surface
        // lies under it, it keeps its height rather than dropping to the
        // no-water value.
        if (const KyWater* water = KyWater::instance()) {
            KyVector3 position = getTransform()->getWorldPosition();
            KyWaterPhysicsVertex surface;
            water->getSurfaceDataAtPoint(surface, position);
            if (surface.height > kKyNoWaterHeight) {
                position.z = surface.height;
                getTransform()->setWorldPosition(position, true);
                // Brings model and sphere along to the new height; the next draw and contact test
                // would otherwise use the old one.
                place();
            }
        }
    }
    if (m_inWorld) glow.testVisibility(getTransform()->getWorldTransform());
    // Has to be set again by a draw before the next tick, or the lantern stays at its height.
    m_drawn = false;
}
