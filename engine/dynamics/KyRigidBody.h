#pragma once
// Every physical object of the program: the physics library's rigid body
// plus what the game needs to know about it when it meets another one.
// The setters do not wait for the physics step: use them between
// "DynamicsSync" and "DynamicsKick", while the world is idle.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

class KyEntity;
class KyRigidBodyContactCallback;

// Collision group bits; masks in use are 0xFFFF, 0xFFFE, 0x0002 and 0.
enum KyCollisionGroup : uint16_t {
    kKyCollisionStaticProp = 1,
    kKyCollisionDynamicProp = 2,
    kKyCollisionCoronaOccluder = 4,
    kKyCollisionRagdoll = 8,
    kKyCollisionBoat = 16,
    kKyCollisionForceAffector = 32,
};

// Extended flags read inside the physics subsystem; 1, 32, 64 and 128
// belong to the owners' subsystems.
enum KyRigidBodyFlag : uint32_t {
    kKyBodyNotCorona = 4,        // corona and lens-flare rays pass through
    kKyBodyExplosionEvent = 8,   // an explosion sends "OnExplosion" to the owner
    kKyBodyExplosionPush = 16,   // an explosion throws the body
};

class KyRigidBody : public btRigidBody {
public:
    KyRigidBody(const btRigidBodyConstructionInfo& info, KyEntity* owner, uint16_t group, uint16_t mask);
    ~KyRigidBody() override = default;

    // The object as a KyRigidBody, or null when it is none (ghosts, other
    // collision objects, bodies made directly through the physics library).
    static KyRigidBody* upcast(btCollisionObject* object);
    static const KyRigidBody* upcast(const btCollisionObject* object);

    // Stored, and copied to the broadphase proxy while the body is in the
    // world, whose pairs with the body are then found again (waits for the
    // step; main thread).
    void setCollisionGroup(uint16_t group);
    void setCollisionMask(uint16_t mask);
    uint16_t getCollisionGroup() const { return m_collisionGroup; }
    uint16_t getCollisionMask() const { return m_collisionMask; }
    // The surface of that name in the dynamics' table; 0 when unknown.
    void setSurfaceType(const char* name);

    // Set directly by their users (rigid-body component, ragdoll, boat).
    KyEntity* owner;                              // not owned; may be null
    KyRigidBodyContactCallback* contactCallback;  // not owned; null = none
    uint8_t surfaceType;                          // index into the surface table
    uint32_t extendedFlags;                       // KyRigidBodyFlag and owner bits
    const uint8_t* shadeValues;                   // per-vertex shades of the collision mesh; not owned

private:
    void refreshFilter();

    uint16_t m_collisionGroup;
    uint16_t m_collisionMask;
};
