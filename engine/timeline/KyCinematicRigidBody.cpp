/*
 * Builds a Bullet body from collision properties and moves it with its owner. addProperties
 * exposes the settings, create turns them into a shape and body, and addToWorld, update and
 * removeFromWorld manage its time in the physics world. Settings are read only in create, so a
 * later change needs another create. When no shape can be made there is no body, and the world
 * calls then do nothing.
 */
#include "KyCinematicRigidBody.h"

#include "KyAssetProperty.h"
#include "KyBasicProperty.h"
#include "KyBtTransform.h"
#include "KyCollisionMeshAsset.h"
#include "KyDynamics.h"
#include "KyDynamicsWorld.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStridingMesh.h"
#include "KySurfaceTypeNameProperty.h"

KyCinematicRigidBody::KyCinematicRigidBody() = default;

KyCinematicRigidBody::~KyCinematicRigidBody() { destroy(); }

void KyCinematicRigidBody::addProperties(KyProperties& p) {
    p.add(new KyStaticIntEnumProperty("Collision Type", collisionType,
                                       KyRigidBodyComponent::kCollisionTypeNames));
    // Kept because create fetches the mesh asset through this property; for the mesh types,
    // addProperties must therefore run first.
    m_meshProperty = p.add(new KyAssetProperty<KyCollisionMeshAsset>("Collision Mesh Asset", meshAssetName));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Collision Size", size));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Collision Radius", radius));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Collision Height", height));
    p.add(new KySurfaceTypeNameProperty("Surface Type", surfaceTypeName));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Collision Offset", offset));
}

void KyCinematicRigidBody::create(int collisionFlags, uint16_t group, uint16_t mask, uint32_t extendedFlags) {
    // Lets create be called again: the old body leaves the world before its shape is replaced.
    destroy();
    const KyCollisionMesh* mesh = nullptr;
    // Only these two types need a mesh; without one they end with no body.
    if (collisionType == KyRigidBodyComponent::kConvexHull || collisionType == KyRigidBodyComponent::kTriangleMesh) {
        const KyCollisionMeshAsset* asset = m_meshProperty ? m_meshProperty->getAsset() : nullptr;
        mesh = asset ? asset->getCollisionMesh() : nullptr;
        if (!mesh) return;
        m_striding = std::make_unique<KyStridingMesh>(mesh);
    }
    m_shape = KyRigidBodyComponent::createShape(collisionType, radius, size, height, m_striding.get(), mesh);
    if (!m_shape) {
        m_striding.reset();
        return;
    }
    // A body's shape sits at its origin, so an offset needs a compound wrapper. Offsets whose
    // squared length is within the epsilon skip it.
    if (offset.lengthSquared() > kOffsetEpsilonSquared) {
        auto compound = std::make_unique<btCompoundShape>(true);
        // The child is shifted but not turned: an offset of (0, 2, 0) puts it two units along the
        // body's y axis.
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(offset.x, offset.y, offset.z)),
                                m_shape.get());
        // Bullet's compound does not own its children, so m_child keeps the inner shape alive.
        m_child = std::move(m_shape);
        m_shape = std::move(compound);
    }
    // Zero mass tells Bullet that forces do not move the body. With no motion state, its placement
    // comes from addToWorld and update.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, m_shape.get());
    m_body = std::make_unique<KyRigidBody>(info, nullptr, group, mask);
    m_body->setCollisionFlags(collisionFlags);
    m_body->extendedFlags = extendedFlags;
    m_body->setSurfaceType(surfaceTypeName.c_str());
}

void KyCinematicRigidBody::destroy() {
    // Teardown runs from user to used: world, body, outer shape, child, then the striding mesh.
    // Another order would leave one of them pointing at freed memory.
    removeFromWorld();
    m_body.reset();
    m_shape.reset();
    m_child.reset();
    m_striding.reset();
}

void KyCinematicRigidBody::addToWorld(const KyMatrix& world) {
    if (!m_body || m_inWorld) return;
    KyDynamics* dynamics = KyDynamics::instance();
    if (!dynamics) return;
    // Placed before it is added, so it does not enter the world at an old position.
    m_body->setWorldTransform(toBtTransform(world));
    dynamics->addRigidBody(m_body.get());
    m_inWorld = true;
}

void KyCinematicRigidBody::update(const KyMatrix& world, const KyVector3& velocity) {
    // m_inWorld also implies a body, as addToWorld needs one and destroy leaves the world before
    // freeing it.
    if (!m_inWorld) return;
    // The transform is set directly, so the velocity is supplied separately for contacts to see
    // the motion.
    m_body->setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
    m_body->setCenterOfMassTransform(toBtTransform(world));
    // Brings the broadphase box to the new place at once.
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->getDynamicsWorld()->updateSingleAabb(m_body.get());
}

void KyCinematicRigidBody::removeFromWorld() {
    if (!m_inWorld) return;
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeRigidBody(m_body.get());
    // Cleared even when the dynamics instance is already gone, so a later call does not try again.
    m_inWorld = false;
}
