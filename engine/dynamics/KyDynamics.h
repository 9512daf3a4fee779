#pragma once
// The physics service: owns the rigid-body world, steps it at a fixed rate on
// a worker thread of its own, and is the only way the program adds and
// removes bodies and constraints, registers per-sub-step force callbacks and
// learns the surface types.
//
// Frame: "DynamicsSync" joins the step kicked last frame and hands the new
// transforms to the bodies' motion states (main thread); the game phases use
// the idle world; "DynamicsKick" starts this frame's step, which runs on the
// worker while the main thread builds, draws and plays audio.
//
// Threads: every public operation and both tick handlers belong to the main
// thread (checked in debug and sanitizer builds). Operations that change the
// population (bodies, constraints) or the step-callback list first wait for
// the running step. Gravity, the listener and global-contact lists and direct
// world use (ray tests, broadphase queries) do not wait: callers use them
// between "DynamicsSync" and "DynamicsKick". Step and contact callbacks run on
// the physics thread and must not call back into this service.
#include "KyColor.h"
#include "KyDynamicsStepCallback.h"
#include "KySystemComponent.h"
#include "KyThreadCheck.h"
#include "KyVector3.h"
#include "KyWorker.h"

#include <cstdint>
#include <memory>
#include <vector>

class KyCamera;
class KyContactManager;
class KyDynamicsDebugDrawer;
class KyDynamicsWorld;
class KyGlobalContactCallback;
class KyRigidBody;
class KyRigidBodyListener;
class btCollisionDispatcher;
class btCollisionObject;
class btTransform;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btGhostPairCallback;
class btSequentialImpulseConstraintSolver;
class btTypedConstraint;

class KyDynamics final : public KySystemComponentT<KyDynamics>, public KyDynamicsStepCallback {
public:
    static constexpr const char* kComponentName = "KyDynamics";

    KyDynamics();
    ~KyDynamics() override;

    // Builds the world and the contact manager (which loads "Surfaces"),
    // registers the tick handlers and starts the worker. Always true. Without
    // `asynchronous` the step still runs on the worker, but "DynamicsKick"
    // waits for it, so the world is idle outside that phase.
    bool init(bool asynchronous, int maxSubSteps, float fixedStep);
    // Waits for the step, stops the worker and frees the world. Bodies and
    // constraints still in it belong to their owners, who remove them first.
    void release() override;

    void setGravity(const KyVector3& gravity);  // no wait
    KyVector3 getGravity() const;
    // The world's fixed-step accumulator: time since the last sub-step boundary.
    float getLocalTime() const;

    // Not owned; told after each add and remove. No wait.
    void addRigidBodyListener(KyRigidBodyListener* listener);
    void removeRigidBodyListener(KyRigidBodyListener* listener);  // every entry equal to it
    // Not owned; duplicates allowed (each entry runs). Both wait for the step.
    void addStepCallback(KyDynamicsStepCallback* callback);
    void removeStepCallback(KyDynamicsStepCallback* callback);  // every entry equal to it
    // Not owned. No wait.
    void addGlobalContactCallback(KyGlobalContactCallback* callback);
    void removeGlobalContactCallback(KyGlobalContactCallback* callback);

    // Wait for the step. The body joins with its own group and mask and gets
    // the custom-material flag, so its contacts reach the contact manager.
    void addRigidBody(KyRigidBody* body);
    // Wakes every body that shares a contact manifold with it first, so that
    // nothing stays asleep in the air where it rested on the body.
    void removeRigidBody(KyRigidBody* body);
    // Waits for the step. After a body in the world changed its collision
    // group or mask: its broadphase pairs are found again under the new
    // filter, so bodies it now excludes stop touching it at once and bodies
    // it now admits touch it at once, even where neither moves.
    void refreshCollisionFilter(KyRigidBody* body);
    // Whether `body` reaches into a body of the world (distance below 0)
    // whose collision group has a bit of `groups` and whose mask admits the
    // body's group; the body's own mask is not asked. Between "DynamicsSync"
    // and "DynamicsKick" only, like the other queries.
    bool penetratesAny(const KyRigidBody& body, uint16_t groups) const;
    // Collision objects that are not bodies (ghost volumes): they join with
    // the group and mask given, leave, and move. All wait for the step.
    void addCollisionObject(btCollisionObject* object, uint16_t group, uint16_t mask);
    void removeCollisionObject(btCollisionObject* object);
    // Sets the object's world transform and, while it is in the world,
    // refreshes its broadphase bounds so its overlaps follow at once.
    void moveCollisionObject(btCollisionObject* object, const btTransform& transform);
    void addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies);
    void removeConstraint(btTypedConstraint* constraint);

    const std::vector<const char*>& getSurfaceTypeNames() const;
    int getSurfaceTypeCount() const;
    // The first record whose name hash equals the name's; 0 when none.
    uint8_t getSurfaceTypeIndex(const char* name) const;
    float getSurfaceFriction(uint8_t index) const;
    KyColor getSurfaceColor(uint8_t index) const;
    const char* getSurfaceName(uint8_t index) const;

    // From the start of "DynamicsKick" to the end of the next "DynamicsSync".
    bool isSimulating() const { return m_simulating; }
    // A step was kicked and nobody has waited for it yet.
    bool isStepPending() const { return m_worker.isKicked(); }
    // Returns once the running step is finished; at once when none runs.
    void sync();

    // The collision view: waits for the step, then draws every rigid body
    // the camera may see as lit solids in its surface's debug colour.
    void drawCollision(const KyCamera& camera);

    // The world's own debug drawing (wireframes, boxes, contact points...):
    // the drawer lives from init to release and the world draws through it.
    // Its switches take effect in "DynamicsSync" while time runs.
    KyDynamicsDebugDrawer* getDebugDrawer() const { return m_debugDrawer.get(); }
    // The debug-draw handler: nothing while no switch is on (no wait);
    // otherwise waits for the step and lets the world draw its lines.
    void drawDebug();

    // Direct world calls do not wait for the step.
    KyDynamicsWorld* getDynamicsWorld() const { return m_world.get(); }
    KyContactManager* getContactManager() const { return m_contactManager.get(); }

    // Tick handlers: "DynamicsSync" and "DynamicsKick", this frame's step.
    void onSync(float step);
    void onKick(float step);

    // Forward to every registered step callback, in registration order
    // (physics thread).
    void onDynamicsAdvance(float dt, bool subStep) override;
    void onDynamicsStep(float fixedStep) override;

private:
    void step();  // the worker's job

    KyWorker m_worker;
    bool m_asynchronous = false;
    bool m_simulating = false;
    // Handed to the worker by each kick; written only while no step runs.
    float m_frameStep = 0.0f;
    int m_maxSubSteps = 1;
    float m_fixedStep = 1.0f / 60.0f;

    std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btGhostPairCallback> m_ghostPairCallback;
    std::unique_ptr<KyDynamicsWorld> m_world;
    std::unique_ptr<KyContactManager> m_contactManager;
    std::unique_ptr<KyDynamicsDebugDrawer> m_debugDrawer;

    std::vector<KyRigidBodyListener*> m_listeners;
    std::vector<KyDynamicsStepCallback*> m_stepCallbacks;
    KyThreadCheck m_threadCheck;
};
