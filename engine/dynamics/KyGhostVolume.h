#pragma once
// A box region of the physics world that only reports what overlaps it: a
// pair-caching ghost object without contact response on a unit box whose
// local scaling gives the half extents. Joining, leaving and moving go
// through the physics service (which waits for the running step); the
// overlap list and the frame queries are for step callbacks on the physics
// thread.
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>
#include <memory>

class KyDynamicsStepCallback;
class btBoxShape;
class btCollisionObject;
class btPairCachingGhostObject;

class KyGhostVolume {
public:
    KyGhostVolume();
    ~KyGhostVolume();  // leaves the world first
    KyGhostVolume(const KyGhostVolume&) = delete;
    KyGhostVolume& operator=(const KyGhostVolume&) = delete;

    // The box spans +-halfExtents along the axes of `world`, centred on its
    // translation; any scale in `world`'s rows is dropped. While in the
    // world the broadphase bounds follow at once.
    void place(const KyMatrix& world, const KyVector3& halfExtents);
    // Nothing when already in (or out of) the world, or without a service.
    void addToWorld(uint16_t group, uint16_t mask);
    void removeFromWorld();
    bool isInWorld() const { return m_inWorld; }
    // For volumes whose owner acts each physics sub-step: placed, joined and
    // `stepped` registered with the physics service together; nothing while
    // in the world already or without a service. leave undoes both.
    void join(const KyMatrix& world, const KyVector3& halfExtents, uint16_t group, uint16_t mask,
              KyDynamicsStepCallback& stepped);
    void leave(KyDynamicsStepCallback& stepped);
    // While in the world, the box moves to `world` with `halfExtents`.
    void follow(const KyMatrix& world, const KyVector3& halfExtents) {
        if (m_inWorld) place(world, halfExtents);
    }

    int getOverlapCount() const;
    btCollisionObject* getOverlap(int i) const;

    // The box's frame without scale: rows X, Y, Z and the centre.
    const KyMatrix& getFrame() const { return m_frame; }
    const KyVector3& getHalfExtents() const { return m_halfExtents; }
    // A world point in the box's unit frame (the faces at +-1).
    KyVector3 toUnitFrame(const KyVector3& point) const;
    // Whether a point's unit-frame coordinates are all within [-1, 1].
    bool containsCentre(const KyVector3& point) const;

    btPairCachingGhostObject& getGhost() const { return *m_ghost; }

private:
    std::unique_ptr<btBoxShape> m_shape;
    std::unique_ptr<btPairCachingGhostObject> m_ghost;
    KyMatrix m_frame;
    KyVector3 m_halfExtents{1.0f, 1.0f, 1.0f};
    bool m_inWorld = false;
};
