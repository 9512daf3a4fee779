#pragma once
// A character gone limp: one capsule rigid body per ragdoll body of a
// "RagdollDB" type, placed on the bones of the character's skeleton and
// joined by hinges, cone-twists and point-to-points. Built once for a
// skeleton, started from a pose with the character's velocities, read back
// as model-space bone matrices for skinning, stopped, and started again.
//
// Matrices are row vectors: a body's world matrix is body-to-bone x the
// bone's model matrix x the entity's world matrix. Capsules lie along the
// body's X axis.
//
// Threads: create, start, stop and the read-backs belong to the main thread
// (start and stop wait for the running step through the dynamics service).
// With water simulation on, onDynamicsStep runs on the physics thread once
// per fixed sub-step; it reads the water and writes only the bodies' forces
// and submerged fractions.
#include "KyColor.h"
#include "KyDynamicsStepCallback.h"
#include "KyMatrix.h"
#include "KyRagdollIF.h"
#include "KyVector3.h"

#include <LinearMath/btMotionState.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyRigidBody;
class btCapsuleShapeX;
class btTypedConstraint;

class KyRagdoll final : public KyRagdollIF, public KyDynamicsStepCallback {
public:
    class Body final : public btMotionState {
    public:
        Body();
        ~Body() override;

        void getWorldTransform(btTransform& worldTransform) const override;
        void setWorldTransform(const btTransform& worldTransform) override;

        std::string name;
        int32_t bone = -1;
        float radius = 0.0f;  // m
        float height = 0.0f;  // m between the capsule's sphere centres
        KyMatrix bodyToBone;
        KyMatrix boneToBody;
        std::unique_ptr<btCapsuleShapeX> shape;
        std::unique_ptr<KyRigidBody> rigidBody;
        float fluidsDensity = 0.0f;     // 0: water never pushes this body
        float submergedFraction = 0.0f; // 0..1, written by the water step
        KyMatrix worldMatrix;
        const KyRagdoll* ragdoll = nullptr;  // the ragdoll this body belongs to
    };

    KyRagdoll();
    ~KyRagdoll() override;
    KyRagdoll(const KyRagdoll&) = delete;
    KyRagdoll& operator=(const KyRagdoll&) = delete;

    // The factory the models' ragdoll hook is given.
    static KyRagdollIF* make() { return new KyRagdoll(); }

    // Clears, then builds the bodies and constraints of `type` over
    // `skeleton`. False, with the ragdoll left empty, when a body's bone is
    // not in the skeleton, a constraint names a missing body, or there is no
    // skeleton.
    bool create(KySkeleton* skeleton, const KyFastContainer& type, KyEntity* owner,
                const CreateParams& params) override;
    // Places the bodies from the model-space bone matrices under `world`;
    // body i moves with linear + angular x (p_i - p_0). Nothing when started
    // or empty.
    void startSimulation(const KyMatrix& world, const KyMatrix* boneMatrices, int32_t boneCount,
                         const KyVector3& linearVelocity, const KyVector3& angularVelocity) override;
    void stopSimulation() override;
    bool isSimulating() const override { return m_started; }
    // Bones with a body from the body; the others keep the parent-relative
    // pose they had when the simulation started. Bone 0 without a body is
    // left as the caller's array held it.
    void getBoneMatrices(const KyMatrix& world, KyMatrix* out, int32_t boneCount) const override;

    // The collision view's drawing: while started, each body as a lit solid
    // capsule under its world matrix, in `color`. Main thread, with the
    // world idle.
    void drawDebug(const KyColor& color, const KyMatrix& viewProj) const;
    uint8_t getSurfaceType() const { return m_surfaceType; }

    // Stops and frees everything; the skeleton is let go.
    void clear();
    // -1 when no body has exactly this name.
    int32_t findBodyIndex(const std::string& name) const;
    int32_t getBodyCount() const override { return int32_t(m_bodies.size()); }
    bool getBodyState(int32_t index, KyVector3& position, KyVector3& velocity, float& submerged) const override;
    const Body& getBody(int32_t index) const { return *m_bodies[size_t(index)]; }
    size_t getConstraintCount() const { return m_constraints.size(); }
    // Bones that carry no body, in bone order (bone 0 never listed).
    const std::vector<int32_t>& getUnboundBones() const { return m_unboundBones; }
    float getFluidsDensityModifier() const { return m_fluidsDensityModifier; }
    float getFluidsLiftCoeff() const { return m_fluidsLiftCoeff; }

    // Water forces (physics thread), registered only with water simulation.
    void onDynamicsStep(float fixedStep) override;
    // The water force on one capsule of half length e = radius + height / 2
    // whose centre is at `z`, for a water height `waterHeight`, a velocity
    // relative to the water `relativeVelocity` and gravity along Z `gravityZ`
    // (negative). Writes the submerged fraction; zero force when dry.
    static KyVector3 waterForce(float z, float waterHeight, float radius, float height, float mass, float density,
                                const KyVector3& relativeVelocity, float gravityZ, float densityModifier,
                                float liftCoeff, float& submerged);

private:
    // The steps of create: the bodies of "Bodies" over the skeleton, then
    // each kind of constraint; false when a bone or a body is missing.
    bool addBodies(const KyFastContainer& type, KyEntity* owner, float scale);
    bool addHinges(const KyFastContainer& hinges, float scale);
    bool addConeTwists(const KyFastContainer& cones, float scale);
    bool addPointToPoints(const KyFastContainer& points, float scale);
    // The skeleton's parents and the bones no body carries.
    void findUnboundBones();
    // A joint frame in body `index`'s own space.
    KyMatrix jointFrame(const KyMatrix& joint, int32_t index) const;
    // The body the entry's `key` names; -1 (logged) when it is not here.
    int32_t resolveBody(const KyFastContainer& entry, const char* key) const;

    std::vector<std::unique_ptr<Body>> m_bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> m_constraints;
    // Point-to-points tied to the world, with their pivot in body A.
    std::vector<std::pair<size_t, int32_t>> m_worldPivots;
    std::vector<int32_t> m_unboundBones;
    std::vector<KyMatrix> m_unboundLocal;
    std::vector<int32_t> m_parents;
    KySkeleton* m_skeleton = nullptr;  // one reference held while built
    CreateParams m_params;
    float m_fluidsDensityModifier = 1.0f;
    float m_fluidsLiftCoeff = 0.01f;
    uint8_t m_surfaceType = 0;
    bool m_started = false;
    bool m_stepRegistered = false;
};
