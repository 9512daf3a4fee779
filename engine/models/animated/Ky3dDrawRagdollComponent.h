#pragma once
// Makes an animated model go limp (short name "Ragdoll"): owns a physics
// ragdoll built for the model's skeleton, poses the model from its bodies in
// the "Anim" phase while it simulates, draws the model (never into the water
// reflection) and casts its shadow (not while the model is faded), and can
// run a splash effect whose ragdoll-splash emitters are handed the ragdoll.
//
// Life: built -> post-load (tick registered, splash effect made) ->
// createRagdoll by the owner once its model is ready -> start/stop cycles ->
// pre-release (stopped, tick removed, effect released). Outside a
// simulation the pose and bounds stay as last set. Nothing is drawn, and no
// shadow cast, at or beyond "Draw Distance". Main thread.
#include "Ky3dDrawComponent.h"
#include "KyRagdollIF.h"

#include <cfloat>
#include <memory>
#include <string>

class KyAnimatedModelInstance;
class KyDBEntryProperty;
class KyPfxSystemInstanceIF;

class Ky3dDrawRagdollComponent : public Ky3dDrawComponent {
public:
    static const KyTypeRecord kTypeRecord;

    // The ragdoll comes from KyRagdollIF::factory (none without it).
    explicit Ky3dDrawRagdollComponent(KyEntity* owner);
    ~Ky3dDrawRagdollComponent() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Ragdoll"; }
    void onPostLoad() override;
    void onPreRelease() override;

    // Remembers `instance` (not owned) and builds the ragdoll for its
    // skeleton from the "Ragdoll Type" entry of "RagdollDB"; false when
    // there is no ragdoll, no skeleton or the build fails.
    bool createRagdoll(KyAnimatedModelInstance* instance);
    // From the instance's current bones under the entity's world matrix.
    void startSimulation(const KyVector3& linearVelocity, const KyVector3& angularVelocity);
    void stopSimulation();
    virtual void tick(float dt);

    void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);

    KyRagdollIF* getRagdoll() const { return m_ragdoll.get(); }
    KyPfxSystemInstanceIF* getSplashEffect() const { return m_splash; }

    std::string ragdollType;
    float drawDistance = FLT_MAX;
    std::string splashPfx;
    bool waterSimulation = false;

private:
    KyMatrix worldMatrix() const;
    float distanceFromEye(const KyVector3& eye) const;
    void releaseSplash();

    std::unique_ptr<KyRagdollIF> m_ragdoll;
    KyAnimatedModelInstance* m_instance = nullptr;
    KyPfxSystemInstanceIF* m_splash = nullptr;
    KyDBEntryProperty* m_typeProperty;  // owned by the property list
    bool m_tickRegistered = false;
};
