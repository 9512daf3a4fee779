/*
 * Keeps a ghost object, its scaled box and a scale-free frame in agreement while the volume
 * enters, moves through and leaves the physics world. place() updates all three, and m_inWorld
 * decides whether the move goes through the physics service or straight to the ghost. join() and
 * leave() add a step callback to that cycle.
 */
#include "KyGhostVolume.h"

#include "KyBtTransform.h"
#include "KyDynamics.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace {
constexpr int kNoContactResponse = btCollisionObject::CF_NO_CONTACT_RESPONSE;  // 4

// Unit rows let toUnitFrame project with plain dot products. A row of zero length is kept as it
// is, which avoids dividing by zero.
KyMatrix ghostUnscaled(const KyMatrix& world) {
    KyMatrix m = world;
    for (int r = 0; r < 3; ++r) {
        const KyVector3 axis = m.getRow(r);
        const float length = axis.length();
        if (length > 0.0f) m.setRow(r, axis * (1.0f / length), 0.0f);
    }
    return m;
}
}  // namespace

// The box has half extents of 1, so the local scaling set in place() equals the half extents
// directly.
KyGhostVolume::KyGhostVolume()
    : m_shape(std::make_unique<btBoxShape>(btVector3(1, 1, 1))), m_ghost(std::make_unique<btPairCachingGhostObject>()) {
    m_ghost->setCollisionShape(m_shape.get());
    m_ghost->setCollisionFlags(m_ghost->getCollisionFlags() | kNoContactResponse);
}

// The world refers to the ghost by pointer, so it must be taken out before the members are
// destroyed.
KyGhostVolume::~KyGhostVolume() { removeFromWorld(); }

void KyGhostVolume::place(const KyMatrix& world, const KyVector3& halfExtents) {
    KyDynamics* dynamics = KyDynamics::instance();
    // The step's callbacks read the frame: let a running step finish first.
    if (dynamics && m_inWorld) dynamics->sync();
    m_frame = ghostUnscaled(world);
    m_halfExtents = halfExtents;
    m_shape->setLocalScaling(btVector3(halfExtents.x, halfExtents.y, halfExtents.z));
    const btTransform t = toBtTransform(m_frame);
    if (dynamics && m_inWorld) {
        dynamics->moveCollisionObject(m_ghost.get(), t);
    } else {
        m_ghost->setWorldTransform(t);
    }
}

void KyGhostVolume::addToWorld(uint16_t group, uint16_t mask) {
    KyDynamics* dynamics = KyDynamics::instance();
    if (m_inWorld || !dynamics) return;
    dynamics->addCollisionObject(m_ghost.get(), group, mask);
    m_inWorld = true;
}

void KyGhostVolume::removeFromWorld() {
    if (!m_inWorld) return;
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeCollisionObject(m_ghost.get());
    m_inWorld = false;
}

int KyGhostVolume::getOverlapCount() const { return m_ghost->getNumOverlappingObjects(); }

btCollisionObject* KyGhostVolume::getOverlap(int i) const { return m_ghost->getOverlappingObject(i); }

KyVector3 KyGhostVolume::toUnitFrame(const KyVector3& point) const {
    const KyVector3 d = point - m_frame.getTranslation();
    // With a half extent of 2, a point 3 along the axis gives 1.5, outside the face at 1. A half
    // extent of 0 gives infinity, so a flat box contains no point.
    auto axis = [&](int r, float half) { return half != 0.0f ? dot(d, m_frame.getRow(r)) / half : INFINITY; };
    return {axis(0, m_halfExtents.x), axis(1, m_halfExtents.y), axis(2, m_halfExtents.z)};
}

bool KyGhostVolume::containsCentre(const KyVector3& point) const {
    const KyVector3 u = toUnitFrame(point);
    return std::fabs(u.x) <= 1.0f && std::fabs(u.y) <= 1.0f && std::fabs(u.z) <= 1.0f;
}

void KyGhostVolume::join(const KyMatrix& world, const KyVector3& halfExtents, uint16_t group, uint16_t mask,
                         KyDynamicsStepCallback& stepped) {
    KyDynamics* dynamics = KyDynamics::instance();
    if (m_inWorld || !dynamics) return;
    // Placing comes first, while the ghost is still outside, so it enters the world with its final
    // bounds. The callback follows once there is a ghost to ask.
    place(world, halfExtents);
    addToWorld(group, mask);
    dynamics->addStepCallback(&stepped);
}

void KyGhostVolume::leave(KyDynamicsStepCallback& stepped) {
    // A joined volume has to go out through here: removeFromWorld alone clears the flag and leaves
    // the callback registered.
    if (!m_inWorld) return;
    removeFromWorld();
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeStepCallback(&stepped);
}
