/*
 * Turns a skeleton and a data description into capsule bodies joined by Bullet constraints, and
 * converts poses between the two. create builds everything without touching the physics world;
 * startSimulation places the bodies from an animated pose and adds them, and stopSimulation takes
 * them out again. While it runs, Bullet writes each pose into Body::worldMatrix through the motion
 * state interface, and getBoneMatrices reads it back as model-space bone matrices. Bones without a
 * body keep the offset from their parent that they had at the start. Matrices compose left to
 * right, so the leftmost is applied first. With water enabled, a step callback adds buoyancy, drag
 * and lift.
 */
#include "KyRagdoll.h"

#include "KyBtTransform.h"
#include "KyDynamics.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyMathUtil.h"
#include "KyRigidBody.h"
#include "KySkeleton.h"
#include "KyWater.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kPi = 3.14159265358979f;


KyMatrix inverse(const KyMatrix& m) {
    KyMatrix r = m;
    r.invert();
    return r;
}

float readFloat(const KyFastContainer& c, float fallback) {
    // Starting from the fallback keeps it in place if getValue writes nothing.
    float v = fallback;
    c.getValue(v);
    return v;
}

KyVector3 readVector(const KyFastContainer& c) {
    KyVector3 v;
    c.getValue(v);
    return v;
}

std::string readString(const KyFastContainer& c) {
    const char* s = c.asCString();
    // Building a std::string from a null pointer is undefined, so null becomes an empty string.
    return s ? std::string(s) : std::string();
}

// Euler angles in degrees with a translation.
KyMatrix placement(const KyFastContainer& entry, float scale) {
    KyMatrix m = KyMathUtil::eulerAnglesToMatrix(readVector(entry["Rot"]) * kDegToRad);
    // The scale applies to the position and leaves the rotation alone.
    m.setTranslation(readVector(entry["Pos"]) * scale);
    return m;
}
}  // namespace

KyRagdoll::Body::Body() = default;
KyRagdoll::Body::~Body() = default;

// Bullet calls this when the motion state is attached, and at each step for kinematic bodies.
void KyRagdoll::Body::getWorldTransform(btTransform& worldTransform) const {
    worldTransform = toBtTransform(worldMatrix);
}

// Bullet calls this after stepping for active bodies, which is how the simulated pose reaches
// getBoneMatrices.
void KyRagdoll::Body::setWorldTransform(const btTransform& worldTransform) {
    worldMatrix = fromBtTransform(worldTransform);
}

KyRagdoll::KyRagdoll() = default;

KyRagdoll::~KyRagdoll() { clear(); }

void KyRagdoll::clear() {
    // The order matters: the world must let go of the bodies and constraints before they are
    // freed, and the constraints refer to the bodies, so they are destroyed first.
    stopSimulation();
    m_constraints.clear();
    m_worldPivots.clear();
    m_bodies.clear();
    m_unboundBones.clear();
    m_unboundLocal.clear();
    m_parents.clear();
    if (m_skeleton) m_skeleton->removeRef();
    m_skeleton = nullptr;
}

// With duplicate names the first body wins; -1 means not found.
int32_t KyRagdoll::findBodyIndex(const std::string& name) const {
    for (size_t i = 0; i < m_bodies.size(); ++i)
        if (m_bodies[i]->name == name) return int32_t(i);
    return -1;
}

bool KyRagdoll::create(KySkeleton* skeleton, const KyFastContainer& type, KyEntity* owner,
                       const CreateParams& params) {
    // Drops any earlier ragdoll, so create can be called again on the same object.
    clear();
    if (!skeleton) return false;
    m_params = params;
    m_skeleton = skeleton;
    m_skeleton->addRef();

    const float scale = readFloat(type["Scale"], 1.0f);
    // The member's current value is the fallback, so a missing key leaves it unchanged.
    m_fluidsDensityModifier = readFloat(type["FluidsDensityModifier"], m_fluidsDensityModifier);
    m_fluidsLiftCoeff = readFloat(type["FluidsLiftCoeff"], m_fluidsLiftCoeff);
    // Bodies come first because the constraints look them up by name. The first failure stops the
    // chain, and clear then removes what was already built and gives back the skeleton reference.
    if (!addBodies(type, owner, scale) || !addHinges(type["HingeConstraints"], scale) ||
        !addConeTwists(type["ConeTwistConstraints"], scale) || !addPointToPoints(type["Point2PointConstraints"], scale)) {
        clear();
        return false;
    }
    findUnboundBones();
    return true;
}

bool KyRagdoll::addBodies(const KyFastContainer& type, KyEntity* owner, float scale) {
    const float linearDamping = readFloat(type["LinearDamping"], 0.0f);
    const float angularDamping = readFloat(type["AngularDamping"], 0.0f);
    const float linearSleep = readFloat(type["LinearSleepingThreshold"], 0.0f);
    const float angularSleep = readFloat(type["AngularSleepingThreshold"], 0.0f);
    KyDynamics* dynamics = KyDynamics::instance();
    const std::string surface = readString(type["SurfaceType"]);
    const uint8_t surfaceIndex = dynamics ? dynamics->getSurfaceTypeIndex(surface.c_str()) : 0;
    m_surfaceType = surfaceIndex;
    const KyMatrix* inverseBind = m_skeleton->getInverseBindMatrices();

    const KyFastContainer bodies = type["Bodies"];
    for (int i = 0; i < bodies.size(); ++i) {
        const KyFastContainer entry = bodies[i];
        const std::string boneName = readString(entry["Bone"]);
        const int32_t bone = m_skeleton->getBoneIndex(boneName.c_str());
        if (bone < 0) {
            kyLog("KyRagdoll: bone \"%s\" is not in the skeleton\n", boneName.c_str());
            return false;
        }
        auto body = std::make_unique<Body>();
        body->name = readString(entry["Name"]);
        body->ragdoll = this;
        body->bone = bone;
        // Takes body space to model space in the bind pose, then to the bone's space. The result
        // is a fixed offset, so the bone's current matrix can be applied after it.
        body->bodyToBone = placement(entry, scale) * inverseBind[bone];
        body->boneToBody = inverse(body->bodyToBone);
        body->radius = readFloat(entry["Radius"], 0.0f) * scale;
        body->height = readFloat(entry["Height"], 0.0f) * scale;
        // Bullet's capsule height is the distance between the cap centres: radius 0.1 and height
        // 0.3 make a capsule 0.5 long.
        body->shape = std::make_unique<btCapsuleShapeX>(body->radius, body->height);
        const float mass = readFloat(entry["Mass"], 0.0f);
        btVector3 inertia(0, 0, 0);
        body->shape->calculateLocalInertia(mass, inertia);
        // No motion state is passed here; it is attached once all bodies are built. A mass of 0
        // makes the body static in Bullet.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->shape.get(), inertia);
        body->rigidBody = std::make_unique<KyRigidBody>(info, owner, kKyCollisionRagdoll, m_params.collisionMask);
        if (dynamics) {
            body->rigidBody->setGravity(toBt(dynamics->getGravity()));
            body->rigidBody->setDamping(linearDamping, angularDamping);
            body->rigidBody->setSleepingThresholds(linearSleep, angularSleep);
            body->rigidBody->surfaceType = surfaceIndex;
        }
        body->fluidsDensity = readFloat(entry["FluidsDensity"], 0.0f);
        m_bodies.push_back(std::move(body));
    }
    for (auto& body : m_bodies) {
        // Each Body is the motion state of its own rigid body. Bullet keeps the raw pointer, which
        // stays valid when the vector grows because the Body lives on the heap. The real pose is
        // set later, in startSimulation.
        body->rigidBody->setMotionState(body.get());
        btTransform t;
        body->getWorldTransform(t);
        body->rigidBody->setWorldTransform(t);
    }
    return true;
}

KyMatrix KyRagdoll::jointFrame(const KyMatrix& joint, int32_t index) const {
    const Body& b = *m_bodies[size_t(index)];
    // Moves a joint given in bind-pose model space into the body's space, by way of the bone.
    // Without rotations, a bone at x = 1.0, a body at 1.2 and a joint at 1.5 give 0.5 relative to
    // the bone and 0.3 relative to the body.
    return joint * m_skeleton->getInverseBindMatrices()[b.bone] * b.boneToBody;
}

int32_t KyRagdoll::resolveBody(const KyFastContainer& entry, const char* key) const {
    const std::string name = readString(entry[key]);
    const int32_t index = findBodyIndex(name);
    if (index < 0) kyLog("KyRagdoll: constraint body \"%s\" is not in the ragdoll\n", name.c_str());
    return index;
}

bool KyRagdoll::addHinges(const KyFastContainer& hinges, float scale) {
    for (int i = 0; i < hinges.size(); ++i) {
        const KyFastContainer entry = hinges[i];
        const int32_t a = resolveBody(entry, "BodyA"), b = resolveBody(entry, "BodyB");
        if (a < 0 || b < 0) return false;
        const KyMatrix joint = placement(entry, scale);
        // Both frames come from the same joint placement, so they coincide in the bind pose and
        // the hinge starts there without error.
        auto hinge = std::make_unique<btHingeConstraint>(*m_bodies[size_t(a)]->rigidBody, *m_bodies[size_t(b)]->rigidBody,
                                                         toBtTransform(jointFrame(joint, a)),
                                                         toBtTransform(jointFrame(joint, b)), false);
        // Limits are given in degrees and Bullet takes radians, so 90 becomes about 1.571. Missing
        // limits read as 0 and 0, which locks the hinge.
        hinge->setLimit(readFloat(entry["LowLimit"], 0.0f) * kDegToRad, readFloat(entry["HighLimit"], 0.0f) * kDegToRad,
                        0.9f, 0.3f, 1.0f);
        hinge->setDbgDrawSize(0.1f);
        m_constraints.push_back(std::move(hinge));
    }
    return true;
}

bool KyRagdoll::addConeTwists(const KyFastContainer& cones, float scale) {
    for (int i = 0; i < cones.size(); ++i) {
        const KyFastContainer entry = cones[i];
        const int32_t a = resolveBody(entry, "BodyA"), b = resolveBody(entry, "BodyB");
        if (a < 0 || b < 0) return false;
        const KyMatrix joint = placement(entry, scale);
        auto cone = std::make_unique<btConeTwistConstraint>(
            *m_bodies[size_t(a)]->rigidBody, *m_bodies[size_t(b)]->rigidBody, toBtTransform(jointFrame(joint, a)),
            toBtTransform(jointFrame(joint, b)));
        // Each limit is a span to either side of the rest direction: 45 allows about 0.785 radians
        // each way.
        cone->setLimit(readFloat(entry["Swing1Limit"], 0.0f) * kDegToRad,
                       readFloat(entry["Swing2Limit"], 0.0f) * kDegToRad,
                       readFloat(entry["TwistLimit"], 0.0f) * kDegToRad, 1.0f, 0.3f, 1.0f);
        cone->setDbgDrawSize(0.1f);
        m_constraints.push_back(std::move(cone));
    }
    return true;
}

bool KyRagdoll::addPointToPoints(const KyFastContainer& points, float scale) {
    for (int i = 0; i < points.size(); ++i) {
        const KyFastContainer entry = points[i];
        const int32_t a = resolveBody(entry, "BodyA");
        if (a < 0) return false;
        KyMatrix pivot = KyMatrix::kIdentity;
        pivot.setTranslation(readVector(entry["Pos"]) * scale);
        const btVector3 pivotA = toBt(jointFrame(pivot, a).getTranslation());
        std::unique_ptr<btPoint2PointConstraint> p2p;
        // Without a "BodyB" the body is pinned to a point in the world.
        if (entry["BodyB"].isNull()) {
            p2p = std::make_unique<btPoint2PointConstraint>(*m_bodies[size_t(a)]->rigidBody, pivotA);
            // Stored before the push_back below, so the current size is the index this constraint
            // will get: with three already present it records 3.
            m_worldPivots.emplace_back(m_constraints.size(), a);
        } else {
            const int32_t b = resolveBody(entry, "BodyB");
            if (b < 0) return false;
            p2p = std::make_unique<btPoint2PointConstraint>(*m_bodies[size_t(a)]->rigidBody,
                                                            *m_bodies[size_t(b)]->rigidBody, pivotA,
                                                            toBt(jointFrame(pivot, b).getTranslation()));
        }
        p2p->setDbgDrawSize(0.1f);
        m_constraints.push_back(std::move(p2p));
    }
    return true;
}

void KyRagdoll::findUnboundBones() {
    const int32_t boneCount = m_skeleton->getBoneCount();
    m_parents.assign(m_skeleton->getParentIndices(), m_skeleton->getParentIndices() + boneCount);
    // Starts at 1, so bone 0 is never listed; if no body drives it, getBoneMatrices leaves the
    // caller's entry for it as it was.
    for (int32_t k = 1; k < boneCount; ++k) {
        const bool bound = std::any_of(m_bodies.begin(), m_bodies.end(), [k](const auto& b) { return b->bone == k; });
        if (!bound) m_unboundBones.push_back(k);
    }
    m_unboundLocal.assign(m_unboundBones.size(), KyMatrix::kIdentity);
}

void KyRagdoll::startSimulation(const KyMatrix& world, const KyMatrix* boneMatrices, int32_t boneCount,
                                const KyVector3& linearVelocity, const KyVector3& angularVelocity) {
    // A second call while running is ignored, which keeps bodies from being added to the world
    // twice.
    if (m_started || !m_skeleton) return;
    m_started = true;
    KyDynamics* dynamics = KyDynamics::instance();
    auto modelOf = [&](int32_t bone) {
        // A bone outside the supplied pose, or a null pose, counts as identity.
        return boneMatrices && bone >= 0 && bone < boneCount ? boneMatrices[bone] : KyMatrix::kIdentity;
    };
    KyVector3 origin;
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        Body& body = *m_bodies[i];
        // Body to bone, bone to model, model to world.
        body.worldMatrix = body.bodyToBone * modelOf(body.bone) * world;
        const KyVector3 p = body.worldMatrix.getTranslation();
        if (i == 0) origin = p;
        // The ragdoll starts as one rigid piece turning about its first body. A spin of (0, 0, 2)
        // gives a body at offset (1, 0, 0) an extra velocity of (0, 2, 0).
        const btVector3 v = toBt(linearVelocity + cross(angularVelocity, p - origin));
        const btVector3 w = toBt(angularVelocity);
        KyRigidBody& rb = *body.rigidBody;
        const btTransform t = toBtTransform(body.worldMatrix);
        rb.setWorldTransform(t);
        // Bullet derives the motion state's pose from the interpolation values, so they are set
        // too; otherwise the first frame could show a stale pose.
        rb.setInterpolationWorldTransform(t);
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
        rb.setInterpolationLinearVelocity(v);
        rb.setInterpolationAngularVelocity(w);
        // Forces the body awake, as it may have gone to sleep in an earlier run.
        rb.activate(true);
        body.submergedFraction = 0.0f;
        if (dynamics) dynamics->addRigidBody(&rb);
    }
    for (const auto& [index, a] : m_worldPivots) {
        auto* p2p = static_cast<btPoint2PointConstraint*>(m_constraints[index].get());
        // With a single body, pivot B is a world position. It is set to where pivot A is now, so
        // the pin does not yank the body at the start; this needs the transforms set by the loop
        // above.
        p2p->setPivotB(m_bodies[size_t(a)]->rigidBody->getWorldTransform() * p2p->getPivotInA());
    }
    if (dynamics)
        for (auto& c : m_constraints) dynamics->addConstraint(c.get(), true);
    for (size_t u = 0; u < m_unboundBones.size(); ++u) {
        const int32_t bone = m_unboundBones[u];
        const int32_t parent = m_parents[size_t(bone)];
        // The bone's matrix relative to its parent, frozen for the whole simulation.
        m_unboundLocal[u] = modelOf(bone) * inverse(modelOf(parent));
    }
    if (dynamics && m_params.waterSimulation && KyWater::instance()) {
        dynamics->addStepCallback(this);
        // Remembered so that stopSimulation unregisters the callback just when it was registered.
        m_stepRegistered = true;
    }
}

void KyRagdoll::stopSimulation() {
    // Makes repeated calls harmless, including the one from clear on a ragdoll that never started.
    if (!m_started) return;
    m_started = false;
    KyDynamics* dynamics = KyDynamics::instance();
    if (!dynamics) return;
    for (auto& body : m_bodies) dynamics->removeRigidBody(body->rigidBody.get());
    for (auto& c : m_constraints) dynamics->removeConstraint(c.get());
    if (m_stepRegistered) dynamics->removeStepCallback(this);
    m_stepRegistered = false;
}

void KyRagdoll::getBoneMatrices(const KyMatrix& world, KyMatrix* out, int32_t boneCount) const {
    const KyMatrix worldInverse = inverse(world);
    for (const auto& body : m_bodies)
        if (body->bone < boneCount) out[body->bone] = body->boneToBody * body->worldMatrix * worldInverse;
    // Runs after the bodies because it reads the parent's finished matrix. Unbound bones are
    // visited in ascending order, so in a chain of them each parent must have a lower index than
    // its child.
    for (size_t u = 0; u < m_unboundBones.size(); ++u) {
        const int32_t bone = m_unboundBones[u];
        if (bone < boneCount) out[bone] = m_unboundLocal[u] * out[m_parents[size_t(bone)]];
    }
}

void KyRagdoll::drawDebug(const KyColor& color, const KyMatrix& viewProj) const {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!m_started || !gfx) return;
    // The drawn capsule lies along Z, the bodies' along X.
    const KyMatrix alongX = KyMatrix::rotationY(kPi * 0.5f);
    // The turn is on the left, so it acts in the capsule's own space before the body's pose.
    for (const auto& body : m_bodies)
        gfx->drawCapsuleSolid(color, body->height, body->radius, 8, alongX * body->worldMatrix, viewProj,
                              KyVector3(0.0f, 0.0f, -1.0f));
}

KyVector3 KyRagdoll::waterForce(float z, float h, float r, float l, float mass, float density, const KyVector3& dv,
                                float gravityZ, float densityModifier, float liftCoeff, float& submerged) {
    // The capsule is treated as a sphere whose radius is half its full length: radius 0.1 and
    // height 0.4 give 0.3.
    const float e = r + l * 0.5f;
    // Entirely above the water there is no force. The second test also catches a zero or NaN size,
    // which would break the division below.
    if (h <= z - e || !(e > 0.0f)) {
        submerged = 0.0f;
        return KyVector3();
    }
    // The submerged share of the sphere's height, capped at 1. With e = 0.3 and the surface level
    // with the centre, it is 0.3 / 0.6 = 0.5.
    const float u = std::min((h - (z - e)) / (2.0f * e), 1.0f);
    submerged = u;
    const float volume = 4.0f / 3.0f * kPi * e * e * e;
    // density and densityModifier must not be zero; the caller skips bodies whose density is not
    // positive.
    const float k = mass / (volume * density * densityModifier);
    const float area = kPi * e * e * u;
    // Multiplied by dv below, this opposes the relative motion and grows with the square of its
    // speed.
    const float j = -0.235f * area * k * dv.length();
    // The volume cancels out of the buoyancy term, leaving u * mass * -gravityZ / (density *
    // densityModifier). For mass 2, gravity -9.8 and a combined density of 0.5, full submersion
    // lifts with 39.2 against a weight of 19.6, so the body floats half submerged. The last term
    // adds lift from horizontal speed.
    return {j * dv.x, j * dv.y,
            j * dv.z - u * volume * k * gravityZ + 500.0f * (dv.x * dv.x + dv.y * dv.y) * area * liftCoeff};
}

bool KyRagdoll::getBodyState(int32_t index, KyVector3& position, KyVector3& velocity, float& submerged) const {
    // On a bad index the outputs are left untouched.
    if (index < 0 || index >= getBodyCount()) return false;
    const Body& body = *m_bodies[size_t(index)];
    position = body.worldMatrix.getTranslation();
    velocity = body.rigidBody ? toKy(body.rigidBody->getLinearVelocity()) : KyVector3();
    submerged = body.submergedFraction;
    return true;
}

void KyRagdoll::onDynamicsStep(float) {
    const KyWater* water = KyWater::instance();
    if (!water) return;
    for (auto& body : m_bodies) {
        // Written this way round so that NaN is skipped along with zero and negative densities.
        if (!(body->fluidsDensity > 0.0f)) continue;
        KyRigidBody& rb = *body->rigidBody;
        const KyVector3 p = toKy(rb.getCenterOfMassPosition());
        KyWaterPhysicsVertex sample;
        water->getSurfaceDataAtPoint(sample, p);
        // A static body has inverse mass 0; mass 0 then makes every force term zero instead of
        // dividing by zero.
        const float mass = rb.getInvMass() > 0 ? float(1.0 / rb.getInvMass()) : 0.0f;
        // Speed relative to the water, so a body drifting with the current feels no drag.
        const KyVector3 dv = toKy(rb.getLinearVelocity()) - sample.velocity;
        // Also updates submergedFraction, which getBodyState reports.
        const KyVector3 f = waterForce(p.z, sample.height, body->radius, body->height, mass, body->fluidsDensity, dv,
                                       float(rb.getGravity().z()), m_fluidsDensityModifier, m_fluidsLiftCoeff,
                                       body->submergedFraction);
        rb.applyCentralForce(toBt(f) * rb.getLinearFactor());
    }
}
