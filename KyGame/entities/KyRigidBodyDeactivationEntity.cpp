/*
 * Keeps a rigid body without contact response in step with the entity's transform and moves it in
 * and out of the physics world. The body is created after loading and destroyed on release; in
 * between, the script plugs only change whether it is in the world. The transform callback passes
 * position and scale to the body component.
 */
#include "KyRigidBodyDeactivationEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyParams.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

#include <new>

namespace {
constexpr int kNoContactResponse = 4;
}

const KyTypeRecord KyRigidBodyDeactivationEntity::kTypeRecord{"KyRigidBodyDeactivationEntity", &KyEntity::kTypeRecord};

KyEntity* KyRigidBodyDeactivationEntity::create(const char*) {
    return new (std::nothrow) KyRigidBodyDeactivationEntity();
}

KyRigidBodyDeactivationEntity::KyRigidBodyDeactivationEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_rigidBody = addComponent(new KyRigidBodyComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) {
        if (params.mode == 1 && params.camera) m_rigidBody->drawCollision(KyColor{255, 0, 255, 255}, *params.camera);
    };
    getTransform()->setChangeCallback([this]() { onTransformChanged(); });
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Enabled", initiallyEnabled));
    m_script->addInputPlug("Enable", KyParamDecl(), [this](const KyParams&) {
        enable();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Disable", KyParamDecl(), [this](const KyParams&) {
        disable();
        return KyRetVal::none();
    });
}

void KyRigidBodyDeactivationEntity::onLoadFinished() { onTransformChanged(); }

void KyRigidBodyDeactivationEntity::onPostLoad() {
    m_rigidBody->setCollisionGroup(kGroup);
    m_rigidBody->setCollisionMask(kMask);
    // Or-ed in, so that flags the component already carries survive.
    m_rigidBody->setCollisionFlags(m_rigidBody->getCollisionFlags() | kNoContactResponse);
    m_rigidBody->createRigidBody();
    // Comes after createRigidBody(), because enable() does nothing without a body.
    if (initiallyEnabled) enable();
}

void KyRigidBodyDeactivationEntity::onPreRelease() {
    // The body leaves the world first, so that the world is not left holding a destroyed one.
    m_rigidBody->removeFromWorld();
    m_rigidBody->destroyRigidBody();
}

void KyRigidBodyDeactivationEntity::enable() {
    // A second Enable must not add the same body twice, and a call before onPostLoad() finds no
    // body to add.
    if (m_rigidBody->getBody() && !m_rigidBody->isAdded()) m_rigidBody->addToWorld();
}

void KyRigidBodyDeactivationEntity::disable() {
    if (m_rigidBody->isAdded()) m_rigidBody->removeFromWorld();
}

void KyRigidBodyDeactivationEntity::onTransformChanged() {
    m_rigidBody->setTransform(getTransform()->getWorldTransform());
    m_rigidBody->setScale(getTransform()->getWorldScale());
}
