/*
 * Sets up a physics service with a known step and gravity, and owns the bodies that tests put into
 * it. The fixture creates and initialises the service; helpers build boxes or mesh bodies, add
 * them and take them out again on destruction. Such helpers must be declared after the fixture, so
 * that they are destroyed while the service still exists. The frame functions call sync before
 * kick, and the one running several frames ends with another sync so that results can be read.
 */
#pragma once
// A physics service for tests, stepped by calling its tick handlers the way
// "DynamicsKick" and "DynamicsSync" do, plus bodies that release themselves.
#include "KyCollisionMesh.h"
#include "KyDynamics.h"
#include "KyDynamicsWorld.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyOptimizedBvh.h"
#include "KyRigidBody.h"
#include "KyScopedComponent.h"
#include "KyStridingMesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

class KyTestBodies {
public:
    explicit KyTestBodies(KyDynamics& dynamics) : m_dynamics(dynamics) {}
    ~KyTestBodies() {
        // Bodies a test has already removed, or did not add, are skipped.
        for (auto& b : m_bodies)
            if (b->isInWorld()) m_dynamics.removeRigidBody(b.get());
    }
    // A box of half extents `half` at `position`; mass 0 makes it static.
    KyRigidBody* box(const btVector3& half, const btVector3& position, float mass, uint16_t group = 2,
                     uint16_t mask = 0xFFFF, bool add = true) {
        // Held by pointer, so the addresses Bullet keeps stay valid when the vector grows.
        m_shapes.push_back(std::make_unique<btBoxShape>(half));
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) m_shapes.back()->calculateLocalInertia(mass, inertia);
        m_states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), position)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, m_states.back().get(), m_shapes.back().get(), inertia);
        m_bodies.push_back(std::make_unique<KyRigidBody>(info, nullptr, group, mask));
        if (add) m_dynamics.addRigidBody(m_bodies.back().get());
        // Ownership stays here; the pointer is good until this object is destroyed, even after the
        // body has left the world.
        return m_bodies.back().get();
    }

private:
    KyDynamics& m_dynamics;
    // The order matters: members are destroyed in reverse, so bodies go before the motion states
    // and shapes they point to.
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btMotionState>> m_states;
    std::vector<std::unique_ptr<KyRigidBody>> m_bodies;
};

// A static body over a collision mesh, as walls and mesh props make it.
struct MeshBody {
    MeshBody(KyDynamics& dynamics, std::unique_ptr<KyCollisionMesh> m) : mesh(std::move(m)), striding(mesh.get()) {
        // The last argument tells Bullet not to build a tree, because the mesh's own is handed
        // over on the next line.
        shape = std::make_unique<btBvhTriangleMeshShape>(&striding, true, false);
        shape->setOptimizedBvh(mesh->getBvh(), btVector3(1, 1, 1));
        shape->setUserPointer(mesh.get());
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
        body = std::make_unique<KyRigidBody>(info, nullptr, 1, 0xFFFE);
        body->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        dynamics.addRigidBody(body.get());
        m_dynamics = &dynamics;
    }
    ~MeshBody() { m_dynamics->removeRigidBody(body.get()); }
    // Declared first because `striding` is built from it, and destroyed last because the others
    // refer to it.
    std::unique_ptr<KyCollisionMesh> mesh;
    KyStridingMesh striding;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<KyRigidBody> body;
    KyDynamics* m_dynamics = nullptr;
};

// One frame's physics: the sync that joins the last step, then the kick.
inline void runFrame(KyDynamics& dynamics, float step) {
    dynamics.onSync(step);
    dynamics.onKick(step);
}

inline void runFrames(KyDynamics& dynamics, int frames, float step) {
    for (int i = 0; i < frames; ++i) runFrame(dynamics, step);
    // Joins the last kick; without it the worker could still be moving bodies while the caller
    // reads them.
    dynamics.onSync(step);
}

struct KyDynamicsFixture {
    explicit KyDynamicsFixture(bool asynchronous = true) {
        dynamics.create();
        dynamics->init(asynchronous, 6, 1.0f / 90.0f);
        dynamics->setGravity(KyVector3(0.0f, 0.0f, -19.612f));
    }
    KyScopedComponent<KyDynamics> dynamics;
};

inline KyJsonContainer parseJson(const char* text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    // EXPECT, not ASSERT, which cannot be used in a function that returns a value. Text that fails
    // to load marks the test as failed, and the container is still returned.
    EXPECT_TRUE(reader.loadFromString(doc, text)) << text;
    return doc;
}
