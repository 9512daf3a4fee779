#pragma once
// One-shot blasts of the "ExplosionDB" types: finds the bodies near the
// centre through the world's broadphase, sends "OnExplosion" to the owners of
// bodies with extended flag 8, throws dynamic bodies with flag 16 away from
// the centre, and starts the type's particle effect and sound. Main thread,
// between "DynamicsSync" and "DynamicsKick": it reads the broadphase and
// writes velocities without waiting for the step.
//
// An explosion type (every key optional, numbers 0 when missing):
// "OuterRadius" (m, the reach), "Impulse" {"InnerRadius", "OuterRadius" (m),
// "MinMass", "MaxMass" (kg), "MinMassImpulse", "MaxMassImpulse" (mph)},
// "Pfx", "Sfx", "SfxVolDB" (dB, 0 when absent), "SfxMinDist", "SfxMaxDist"
// (m, -1 when absent: the event's own).
//
// "OnExplosion" parameters: vector3 centre, float distance from the centre to
// the body's box, pointer to the type (a KyJsonContainer), entity source.
#include "KyAudioOneShot.h"
#include "KyMatrix.h"
#include "KySystemComponent.h"
#include "KyVector3.h"

class KyDBAsset;
class KyEntity;
class KyJsonContainer;
class KyRigidBody;

class KyExplosionManager final : public KySystemComponentT<KyExplosionManager> {
public:
    static constexpr const char* kComponentName = "KyExplosionManager";

    // Where a blast's sound and effect go. An empty slot skips that part of
    // the blast. The sound is the audio layer's 3D one-shot; the effect comes
    // from the particle manager, which the application installs once it exists.
    struct Hooks {
        // Volume in dB (only below 0 applies), distances negative to keep the
        // event's own. Unknown events play nothing.
        void (*playSound3d)(const char* name, const KyVector3& position, float volumeDb, float minDistance,
                            float maxDistance) = &playOneShotEvent3d;
        // Starts the named particle effect at the transform; false when no
        // such effect exists.
        bool (*startEffect)(const char* name, const KyMatrix& transform) = nullptr;
    };
    static Hooks& hooks() {
        static Hooks h;
        return h;
    }

    // Loads "ExplosionDB" (held until release). True even without it.
    bool init();
    void release() override;

    // The type of that name, or the null value.
    const KyJsonContainer& findType(const char* name) const;
    // One blast at the transform's translation. `source` (may be null) is
    // handed to the owners that hear of it.
    void createExplosion(const KyMatrix& transform, const KyJsonContainer& type, KyEntity* source);

    // Speed in m/s given to a body of `mass` at box distance `distance` by
    // the type's "Impulse" (0 when it has none).
    static float throwSpeed(const KyJsonContainer& impulse, float mass, float distance);
    // The throw direction from `centre` to a body at `position`: at least
    // 45 degrees up, never down; straight up from the centre itself.
    static KyVector3 throwDirection(const KyVector3& centre, const KyVector3& position);
    // Distance from `point` to the body's shape box placed by its world
    // transform; 0 inside.
    static float distanceToBody(const KyRigidBody& body, const KyVector3& point);

private:
    void blastBody(KyRigidBody& body, const KyVector3& centre, float reach, const KyJsonContainer& type,
                   KyEntity* source);

    KyDBAsset* m_db = nullptr;
};
