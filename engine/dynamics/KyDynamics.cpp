/*
 * Runs a Bullet world on a worker thread and passes control of it back and forth once per frame.
 * onKick stores the frame's time step and starts the worker, whose job advances the world; onSync
 * waits for that job and then publishes the poses to the motion states. No lock guards the world
 * or the step-callback list, so calls that change bodies, constraints or that list begin with
 * sync. While stepping, the world calls onDynamicsAdvance and onDynamicsStep, which forward to the
 * registered callbacks. The world exists only between init and release.
 */
#include "KyDynamics.h"

#include "KyContactManager.h"
#include "KyDynamicsDebugDrawer.h"
#include "KyDrawManager.h"
#include "KyDynamicsDrawCollision.h"
#include "KyDynamicsWorld.h"
#include "KyRigidBody.h"
#include "KyRigidBodyListener.h"
#include "KyTickManager.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace {
constexpr const char* kWhat = "KyDynamics";
}  // namespace

// Only binds the job; the thread is started in init.
KyDynamics::KyDynamics() : m_worker([this] { step(); }) {}

KyDynamics::~KyDynamics() {
    // Members are destroyed in reverse order of declaration, so m_worker would outlive the world
    // and the callback list that its job uses. Quitting first ends that use.
    m_worker.quit();
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    if (KyDrawManager* draw = KyDrawManager::instance()) draw->unregisterHandler(this);
}

bool KyDynamics::init(bool asynchronous, int maxSubSteps, float fixedStep) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    m_asynchronous = asynchronous;

    // The library's defaults: pools of 4096 manifolds and algorithms, EPA on.
    m_configuration = std::make_unique<btDefaultCollisionConfiguration>(btDefaultCollisionConstructionInfo());
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_configuration.get());
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_ghostPairCallback = std::make_unique<btGhostPairCallback>();

    // The world keeps plain pointers to these parts and does not own them, so they have to outlive
    // it; release resets them after the world.
    m_world = std::make_unique<KyDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                m_configuration.get());
    // Split impulse resolves penetration apart from the bodies' velocities, so pushing overlapping
    // bodies apart does not make them fly off.
    m_world->getSolverInfo().m_splitImpulse = true;
    // Bullet's pair-caching ghost objects learn of their overlaps through this callback; without
    // it their lists would stay empty.
    m_broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(m_ghostPairCallback.get());
    m_world->setStepCallback(this);
    m_debugDrawer = std::make_unique<KyDynamicsDebugDrawer>();
    m_world->setDebugDrawer(m_debugDrawer.get());

    m_contactManager = std::make_unique<KyContactManager>();

    if (KyTickManager* tm = KyTickManager::instance()) {
        tm->registerHandler(this, &KyDynamics::onSync, KyTickPhase::DynamicsSync);
        tm->registerHandler(this, &KyDynamics::onKick, KyTickPhase::DynamicsKick);
    }
    if (KyDrawManager* draw = KyDrawManager::instance()) draw->registerHandler(this, &KyDynamics::drawDebug);

    // The worker's job reads both values, so they are in place before the thread starts.
    m_maxSubSteps = maxSubSteps;
    m_fixedStep = fixedStep;
    m_worker.start("Physics");
    return true;
}

void KyDynamics::release() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // The wait comes before everything else, since the running job may still use any of the
    // objects freed below.
    sync();
    m_worker.quit();
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    if (KyDrawManager* draw = KyDrawManager::instance()) draw->unregisterHandler(this);
    m_contactManager.reset();
    // The world is detached from the drawer and destroyed before the drawer and the parts it
    // points to. The dispatcher in turn goes before the configuration it was built from.
    if (m_world) m_world->setDebugDrawer(nullptr);
    m_world.reset();
    m_debugDrawer.reset();
    m_ghostPairCallback.reset();
    m_solver.reset();
    m_broadphase.reset();
    m_dispatcher.reset();
    m_configuration.reset();
}

void KyDynamics::setGravity(const KyVector3& gravity) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (m_world) m_world->setGravity(btVector3(gravity.x, gravity.y, gravity.z));
}

KyVector3 KyDynamics::getGravity() const {
    if (!m_world) return KyVector3();
    const btVector3 g = m_world->getGravity();
    return {g.x(), g.y(), g.z()};
}

float KyDynamics::getLocalTime() const { return m_world ? m_world->getLocalTime() : 0.0f; }

void KyDynamics::addRigidBodyListener(KyRigidBodyListener* listener) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    m_listeners.push_back(listener);
}

void KyDynamics::removeRigidBodyListener(KyRigidBodyListener* listener) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    std::erase(m_listeners, listener);
}

void KyDynamics::addStepCallback(KyDynamicsStepCallback* callback) {
    sync();
    // step walks this list on the physics thread, and push_back may move its storage; hence the
    // wait first.
    m_stepCallbacks.push_back(callback);
}

void KyDynamics::removeStepCallback(KyDynamicsStepCallback* callback) {
    sync();
    std::erase(m_stepCallbacks, callback);
}

void KyDynamics::addGlobalContactCallback(KyGlobalContactCallback* callback) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // Without a contact manager the callback is dropped, not kept for a later init.
    if (m_contactManager) m_contactManager->addGlobalContactCallback(callback);
}

void KyDynamics::removeGlobalContactCallback(KyGlobalContactCallback* callback) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (m_contactManager) m_contactManager->removeGlobalContactCallback(callback);
}

void KyDynamics::addRigidBody(KyRigidBody* body) {
    sync();
    if (!m_world || !body) return;
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // The broadphase takes its own copy of group and mask here, which is why a later change on the
    // body needs refreshCollisionFilter.
    m_world->addRigidBody(body, int(body->getCollisionGroup()), int(body->getCollisionMask()));
    for (KyRigidBodyListener* listener : m_listeners) listener->onRigidBodyAdded(body);
}

void KyDynamics::removeRigidBody(KyRigidBody* body) {
    sync();
    if (!m_world || !body) return;
    // The manifolds have to be searched before the removal, because taking the body out of the
    // world also frees the ones it takes part in. The body can be on either side of a manifold, so
    // both are compared and the opposite one is woken.
    for (int i = 0, n = m_dispatcher->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* manifold = m_dispatcher->getManifoldByIndexInternal(i);
        btCollisionObject* a = const_cast<btCollisionObject*>(manifold->getBody0());
        btCollisionObject* b = const_cast<btCollisionObject*>(manifold->getBody1());
        if (a == body)
            b->activate(true);
        else if (b == body)
            a->activate(true);
    }
    m_world->removeRigidBody(body);
    // Listeners run after the body has left the world, and the body itself is still alive: this
    // service does not delete it.
    for (KyRigidBodyListener* listener : m_listeners) listener->onRigidBodyRemoved(body);
}

void KyDynamics::addCollisionObject(btCollisionObject* object, uint16_t group, uint16_t mask) {
    sync();
    if (!m_world || !object) return;
    m_world->addCollisionObject(object, int(group), int(mask));
}

void KyDynamics::removeCollisionObject(btCollisionObject* object) {
    sync();
    if (!m_world || !object) return;
    m_world->removeCollisionObject(object);
}

void KyDynamics::moveCollisionObject(btCollisionObject* object, const btTransform& transform) {
    sync();
    if (!object) return;
    object->setWorldTransform(transform);
    // An object outside the world has no broadphase handle and gets just the transform; its bounds
    // are worked out when it is added.
    if (m_world && object->getBroadphaseHandle()) m_world->updateSingleAabb(object);
}

void KyDynamics::refreshCollisionFilter(KyRigidBody* body) {
    sync();
    if (!m_world || !body || !body->getBroadphaseHandle()) return;
    // Only a body of this world: its index points back at it.
    const int index = body->getWorldArrayIndex();
    const btCollisionObjectArray& objects = m_world->getCollisionObjectArray();
    if (index < 0 || index >= objects.size() || objects[index] != body) return;
    // Past the checks above, the body is known to sit in this world's object array, so its proxy
    // belongs to this world's broadphase.
    m_world->refreshBroadphaseProxy(body);
}

bool KyDynamics::penetratesAny(const KyRigidBody& body, uint16_t groups) const {
    if (!m_world || !body.getCollisionShape()) return false;
    struct Penetration : btCollisionWorld::ContactResultCallback {
        bool found = false;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet also reports points where the shapes are close but still apart. A distance of
            // 0.01 is a gap and is ignored, -0.01 is an overlap and counts.
            if (point.getDistance() < 0) found = true;
            return 0;
        }
    } result;
    result.m_collisionFilterGroup = int(body.getCollisionGroup());
    // The callback's filter wants the other object's group in this mask and this group in the
    // other's mask. With groups 6, bodies in group 2 or 4 are candidates and those in group 1 are
    // not.
    result.m_collisionFilterMask = int(groups);
    m_world->contactTest(const_cast<KyRigidBody*>(&body), result);
    return result.found;
}

void KyDynamics::addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies) {
    sync();
    if (m_world && constraint) m_world->addConstraint(constraint, disableCollisionsBetweenLinkedBodies);
}

void KyDynamics::removeConstraint(btTypedConstraint* constraint) {
    sync();
    if (m_world && constraint) m_world->removeConstraint(constraint);
}

const std::vector<const char*>& KyDynamics::getSurfaceTypeNames() const {
    // Static, so that the returned reference stays valid when there is no contact manager.
    static const std::vector<const char*> none;
    return m_contactManager ? m_contactManager->getSurfaceNames() : none;
}

int KyDynamics::getSurfaceTypeCount() const { return m_contactManager ? m_contactManager->getSurfaceCount() : 0; }

uint8_t KyDynamics::getSurfaceTypeIndex(const char* name) const {
    return m_contactManager ? m_contactManager->getSurfaceIndex(name) : 0;
}

float KyDynamics::getSurfaceFriction(uint8_t index) const {
    return m_contactManager ? m_contactManager->getSurface(index).friction : 0.0f;
}

KyColor KyDynamics::getSurfaceColor(uint8_t index) const {
    return m_contactManager ? m_contactManager->getSurface(index).color : KyColor{255, 255, 255, 255};
}

const char* KyDynamics::getSurfaceName(uint8_t index) const {
    return m_contactManager ? m_contactManager->getSurface(index).name.c_str() : "";
}

void KyDynamics::drawCollision(const KyCamera& camera) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    sync();
    if (m_world) KyDynamicsDrawCollision::drawWorld(*m_world, camera);
}

void KyDynamics::sync() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // The thread check covers every method that starts with sync, which is why those do not repeat
    // it.
    m_worker.waitDone();
}

void KyDynamics::onSync(float step) {
    sync();
    // With a step of zero the motion states are not called, so the entities keep the poses they
    // have.
    if (step > 0.0f && m_world) m_world->synchronizeMotionStates();
    // Switches change the mode the next step reads only while time runs.
    if (step > 0.0f && m_debugDrawer) m_debugDrawer->updateDebugMode();
    // Cleared last, so isSimulating still answers true while the motion states are being written.
    m_simulating = false;
}

void KyDynamics::drawDebug() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (!m_world || !m_debugDrawer) return;
    // The drawer gets sync as a plain function pointer with this object as its argument, so it can
    // put off the wait until it has something to draw.
    m_debugDrawer->drawWorld(*m_world, [](void* self) { static_cast<KyDynamics*>(self)->sync(); }, this);
}

void KyDynamics::onKick(float step) {
    m_simulating = true;
    // Waits for any job still running, since the worker reads m_frameStep and it must not change
    // under it.
    sync();
    m_frameStep = step;
    m_worker.kick();
    // In synchronous mode the step is finished before this returns, yet m_simulating stays true
    // until the next onSync.
    if (!m_asynchronous) sync();
}

void KyDynamics::step() {
    // Bullet cuts the time into fixed steps and keeps the rest. Starting with nothing left over,
    // 0.04 s at a fixed step of 1/60 gives two sub-steps and carries about 0.0067 s to the next
    // frame. Sub-steps beyond m_maxSubSteps are dropped, so the simulation then falls behind real
    // time.
    if (m_frameStep > 0.0f && m_world) m_world->stepSimulation(m_frameStep, m_maxSubSteps, m_fixedStep);
}

void KyDynamics::onDynamicsAdvance(float dt, bool subStep) {
    // Iterates without a lock: the list can change only after a wait for the step. A callback that
    // altered the list from here would invalidate the loop.
    for (KyDynamicsStepCallback* callback : m_stepCallbacks) callback->onDynamicsAdvance(dt, subStep);
}

void KyDynamics::onDynamicsStep(float fixedStep) {
    for (KyDynamicsStepCallback* callback : m_stepCallbacks) callback->onDynamicsStep(fixedStep);
}
