#include "KyRigidBody.h"

#include "KyDynamics.h"

namespace {
// Marks a collision object as a KyRigidBody (the third user index is ours).
constexpr int kKyRigidBodyTag = 0x4B795242;
}  // namespace

KyRigidBody::KyRigidBody(const btRigidBodyConstructionInfo& info, KyEntity* owner_, uint16_t group, uint16_t mask)
    : btRigidBody(info),
      owner(owner_),
      contactCallback(nullptr),
      surfaceType(0),
      extendedFlags(0),
      shadeValues(nullptr),
      m_collisionGroup(group),
      m_collisionMask(mask) {
    setUserIndex3(kKyRigidBodyTag);
}

KyRigidBody* KyRigidBody::upcast(btCollisionObject* object) {
    btRigidBody* body = object ? btRigidBody::upcast(object) : nullptr;
    return body && body->getUserIndex3() == kKyRigidBodyTag ? static_cast<KyRigidBody*>(body) : nullptr;
}

const KyRigidBody* KyRigidBody::upcast(const btCollisionObject* object) {
    return upcast(const_cast<btCollisionObject*>(object));
}

void KyRigidBody::setCollisionGroup(uint16_t group) {
    m_collisionGroup = group;
    if (btBroadphaseProxy* proxy = getBroadphaseHandle()) {
        proxy->m_collisionFilterGroup = group;
        refreshFilter();
    }
}

void KyRigidBody::setCollisionMask(uint16_t mask) {
    m_collisionMask = mask;
    if (btBroadphaseProxy* proxy = getBroadphaseHandle()) {
        proxy->m_collisionFilterMask = mask;
        refreshFilter();
    }
}

void KyRigidBody::refreshFilter() {
    // The broadphase tests the filter only when it finds a pair: pairs made
    // under the old filter would stay, and pairs it now allows would wait
    // until the body moves out of its cell.
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->refreshCollisionFilter(this);
}

void KyRigidBody::setSurfaceType(const char* name) {
    KyDynamics* dynamics = KyDynamics::instance();
    surfaceType = dynamics ? dynamics->getSurfaceTypeIndex(name) : 0;
}
