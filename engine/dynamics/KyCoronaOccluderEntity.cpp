/*
 * Ties a rigid body to an entity's lifetime and transform. Post-load sets the filter, builds the
 * body, poses it and only then adds it to the world; pre-release takes the same steps back in
 * reverse. In between, the transform's change callback copies world pose and scale to the body.
 */
#include "KyCoronaOccluderEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyTransformComponent.h"

#include <new>

const KyTypeRecord KyCoronaOccluderEntity::kTypeRecord{"KyCoronaOccluderEntity", &KyEntity::kTypeRecord};

KyEntity* KyCoronaOccluderEntity::create(const char*) { return new (std::nothrow) KyCoronaOccluderEntity(); }

KyCoronaOccluderEntity::KyCoronaOccluderEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_rigidBody = addComponent(new KyRigidBodyComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) {
        if (params.mode == 1 && params.camera) m_rigidBody->drawCollision(KyColor{64, 192, 64, 255}, *params.camera);
    };
    getTransform()->setChangeCallback([this]() { onTransformChanged(); });
}

void KyCoronaOccluderEntity::onLoadFinished() { onTransformChanged(); }

void KyCoronaOccluderEntity::onPostLoad() {
    // A body's group and mask are handed to the world when it joins, so both must be set before
    // addToWorld.
    m_rigidBody->setCollisionGroup(kKyCollisionCoronaOccluder);
    m_rigidBody->setCollisionMask(0);
    m_rigidBody->createRigidBody();
    onTransformChanged();
    m_rigidBody->addToWorld();
}

void KyCoronaOccluderEntity::onPreRelease() {
    m_rigidBody->removeFromWorld();
    m_rigidBody->destroyRigidBody();
}

void KyCoronaOccluderEntity::onTransformChanged() {
    m_rigidBody->setTransform(getTransform()->getWorldTransform());
    m_rigidBody->setScale(getTransform()->getWorldScale());
}
