/*
 * Lets a physics ragdoll drive a model instance supplied by the owner through createRagdoll.
 * startSimulation gives the ragdoll the instance's current bones; each tick then copies the
 * simulated pose back, swaps the instance's matrix buffers and refreshes the visibility box, which
 * the draw passes use for their distance test. The instance is borrowed, so it must stay valid
 * while ticks or draws can arrive. The optional splash effect is made in post-load and follows the
 * same start and stop calls.
 */
#include "Ky3dDrawRagdollComponent.h"

#include "KyAnimatedModelInstance.h"
#include "KyAssetServiceIF.h"
#include "KyBasicProperty.h"
#include "KyDBEntryProperty.h"
#include "KyEntity.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyPfxServiceIF.h"
#include "KyPfxSystemInstanceIF.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"

#include <cmath>

const KyTypeRecord Ky3dDrawRagdollComponent::kTypeRecord{"Ky3dDrawRagdollComponent", &Ky3dDrawComponent::kTypeRecord};

Ky3dDrawRagdollComponent::Ky3dDrawRagdollComponent(KyEntity* owner) : Ky3dDrawComponent(owner, false, true) {
    // The base name is needed because this class's draw methods hide the base member.
    Ky3dDrawComponent::draw = true;
    // The pointer is kept because createRagdoll asks the property for its database.
    m_typeProperty = m_properties.add(new KyDBEntryProperty("Ragdoll Type", ragdollType, "RagdollDB"));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", drawDistance));
    m_properties.add(new KyStringProperty("Splash Pfx", splashPfx));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Water Simulation", waterSimulation));
    m_ragdoll.reset(KyRagdollIF::factory()());
    drawFunction = [this](const KyGfxDrawParams& p) { draw(p); };
    drawShadowFunction = [this](const KyGfxDrawShadowParams& p) { drawShadow(p); };
}

Ky3dDrawRagdollComponent::~Ky3dDrawRagdollComponent() {
    hide();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    // Runs in the destructor's body, while m_ragdoll still exists; members are destroyed after it.
    releaseSplash();
}

KyMatrix Ky3dDrawRagdollComponent::worldMatrix() const {
    const KyEntity* owner = getOwner();
    // Without an owner or a transform the model is placed at the world origin.
    return owner && owner->getTransform() ? owner->getTransform()->getWorldTransform() : KyMatrix::kIdentity;
}

void Ky3dDrawRagdollComponent::onPostLoad() {
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &Ky3dDrawRagdollComponent::tick, KyTickPhase::Anim);
        m_tickRegistered = true;
    }
    // Gives back an effect from an earlier post-load before the pointer is overwritten.
    releaseSplash();
    if (splashPfx.empty()) return;
    if (KyPfxServiceIF* pfx = KyPfxServiceIF::instance()) {
        m_splash = pfx->createSystemInstance(splashPfx.c_str());
        if (m_splash && m_ragdoll) m_splash->setSplashRagdoll(m_ragdoll.get());
    }
}

void Ky3dDrawRagdollComponent::onPreRelease() {
    if (m_ragdoll) m_ragdoll->stopSimulation();
    if (m_splash) m_splash->stop(false);
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_tickRegistered = false;
    releaseSplash();
}

void Ky3dDrawRagdollComponent::releaseSplash() {
    if (!m_splash) return;
    // Detaches the ragdoll before the effect is handed back, so the effect is not left pointing at
    // it.
    m_splash->setSplashRagdoll(nullptr);
    if (KyPfxServiceIF* pfx = KyPfxServiceIF::instance()) pfx->releaseSystemInstance(m_splash);
    m_splash = nullptr;
}

bool Ky3dDrawRagdollComponent::createRagdoll(KyAnimatedModelInstance* instance) {
    // Remembered even when the answer is false, so a model without a skeleton or ragdoll can still
    // be drawn.
    m_instance = instance;
    if (!m_ragdoll || !instance || !instance->skeleton) return false;
    KyFastContainer description;
    KyAssetServiceIF* assets = KyAssetServiceIF::instance();
    // Without the asset service or a database, create receives an empty description.
    if (assets && m_typeProperty->getDB())
        description = assets->getDBContent(m_typeProperty->getDB())[ragdollType.c_str()];
    KyRagdollIF::CreateParams params;
    params.collisionMask = 0xFFFF;
    // Read at creation: changing "Water Simulation" later needs another createRagdoll to reach the
    // ragdoll through here.
    params.waterSimulation = waterSimulation;
    return m_ragdoll->create(instance->skeleton, description, getOwner(), params);
}

void Ky3dDrawRagdollComponent::startSimulation(const KyVector3& linearVelocity, const KyVector3& angularVelocity) {
    if (m_ragdoll && m_instance)
        m_ragdoll->startSimulation(worldMatrix(), m_instance->boneMatrices.data(), m_instance->getBoneCount(),
                                   linearVelocity, angularVelocity);
    // The splash starts even when there is no ragdoll or instance to simulate.
    if (m_splash) m_splash->start();
}

void Ky3dDrawRagdollComponent::stopSimulation() {
    if (m_ragdoll) m_ragdoll->stopSimulation();
    if (m_splash) m_splash->stop(false);
}

void Ky3dDrawRagdollComponent::tick(float dt) {
    // Once the simulation stops, this return leaves the last pose and bounds in place, and the
    // splash is no longer advanced.
    if (!m_ragdoll || !m_instance || !m_ragdoll->isSimulating()) return;
    const KyMatrix world = worldMatrix();
    m_instance->setPoseFromRagdoll(world, *m_ragdoll);
    m_instance->swapMatrixBuffers();
    KyAabb box(m_instance->bounds, world);
    if (m_splash) {
        // Ticked before its bounds are read, so the box covers the effect as it stands after this
        // step.
        m_splash->tick(dt, false);
        box.add(m_splash->getWorldBounds());
    }
    updateVisibility(box);
}

float Ky3dDrawRagdollComponent::distanceFromEye(const KyVector3& eye) const {
    // The bounds include the splash while simulating, so a wide splash can shift the centre, and
    // with it the draw distance test, away from the model.
    return std::sqrt(distanceSquared(eye, getBounds().getCenter()));
}

void Ky3dDrawRagdollComponent::draw(const KyGfxDrawParams& params) {
    if (params.flag || !m_instance) return;
    const float d = distanceFromEye(params.eye);
    if (drawDistance <= d) return;
    m_instance->draw(worldMatrix(), params, d);
    if (m_splash) m_splash->draw(params);
}

void Ky3dDrawRagdollComponent::drawShadow(const KyGfxDrawShadowParams& params) {
    // Only full opacity casts a shadow: an alpha of 254 is already enough to drop it.
    if (params.flag || !m_instance || m_instance->color.a != 255) return;
    const float d = distanceFromEye(params.eye);
    if (drawDistance <= d) return;
    m_instance->drawShadow(worldMatrix(), params, d);
}
