#pragma once
// The physics ragdoll an animated model goes limp with, as the models see
// it: built for a skeleton from a ragdoll description (a "RagdollDB"
// entry), started from a pose with the velocities of the moment, stopped,
// and read back as one model-space matrix per bone while it simulates. The
// dynamics subsystem provides the implementation through the factory hook;
// without it nothing is built and components holding no ragdoll stay still.
// Main thread.
#include "KyFastContainer.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>

class KyEntity;
class KySkeleton;

class KyRagdollIF {
public:
    struct CreateParams {
        uint16_t collisionMask = 0xFFFF;  // the groups its bodies collide with
        bool waterSimulation = false;     // bodies take buoyancy and drag
    };

    virtual ~KyRagdollIF() = default;

    // Builds the bodies and constraints for `skeleton` (kept referenced until
    // the ragdoll is destroyed or built again); false builds nothing.
    virtual bool create(KySkeleton* skeleton, const KyFastContainer& description, KyEntity* owner,
                        const CreateParams& params) = 0;
    // Places the bodies from `boneMatrices` (model space, one per bone) under
    // `world` and gives each the velocities; nothing without bodies.
    virtual void startSimulation(const KyMatrix& world, const KyMatrix* boneMatrices, int32_t boneCount,
                                 const KyVector3& linearVelocity, const KyVector3& angularVelocity) = 0;
    virtual void stopSimulation() = 0;
    virtual bool isSimulating() const = 0;
    // Writes `boneCount` model-space bone matrices from the bodies, relative
    // to the entity matrix `world`.
    virtual void getBoneMatrices(const KyMatrix& world, KyMatrix* out, int32_t boneCount) const = 0;
    // The bodies as effects that follow them read them: how many, and of
    // body `index` its world position, the linear velocity of its rigid body
    // (m/s) and its submerged fraction (0 dry .. 1 under water); false, with
    // nothing written, for an index outside the bodies. Main thread, while
    // no physics step runs.
    virtual int32_t getBodyCount() const { return 0; }
    virtual bool getBodyState(int32_t index, KyVector3& position, KyVector3& velocity, float& submerged) const {
        (void)index, (void)position, (void)velocity, (void)submerged;
        return false;
    }

    // Makes a ragdoll with no bodies (owned by the caller); installed by the
    // application's wiring once the physics service exists.
    using Factory = KyRagdollIF* (*)();
    static KyHook<KyRagdollIF*()>& factory() { return s_factory; }

private:
    inline static KyHook<KyRagdollIF*()> s_factory{"KyRagdollIF.factory"};
};
