#pragma once
// The character riding a boat, shared by every driver class: its animated
// and static models on the boat, its state machine (Intro, Start, Drive,
// Finish, Ragdoll, Stunt, AbortStunt), the driving pose that follows
// steering, boost/brake and the boat's bounce, one-shot animations (start,
// win, lose, stunt success), the ragdoll crash and its recovery, and its
// draw and shadow. Derived classes write the boat's controls in tick before
// calling this class's tick; the base only reads them.
//
// A driver model without a skeleton gets no animation controls and no
// ragdoll: the machine still runs, a crash still ends in a recovery.
//
// Threads: tickBounce runs on the physics thread during the step and only
// reads the body's velocity and writes the bounce state, which tick reads
// in "Decision". Everything else is main thread: tick in "Decision",
// tickAnimation in "Build", draw and shadow from the draw manager.
#include "KyAnimationEventIF.h"
#include "KyBoatDriver.h"
#include "KyEntity.h"
#include "KyFSM.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyModelPatch.h"
#include "KyVector3.h"

#include <cfloat>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Ky3dDrawComponent;
class KyAnimatedModelInstance;
class KyAnimatedSkeleton;
class KyAnimationControl;
class KyJsonContainer;
class KyPfxSystemInstanceIF;
class KyRagdoll;
class KySkeleton;
class KyStaticModelInstance;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class KyDriverEntity : public KyEntity, public KyBoatDriver, public KyAnimationEventIF {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kSetCount = 6;  // start, Win1st, Win2nd, Win3rd, Lose, StuntSuccess
    static constexpr int kSetStart = 0;
    static constexpr int kSetLose = 4;
    static constexpr int kSetStuntSuccess = 5;

    // Installed by the wiring; empty hooks read false.
    struct Hooks {
        // A cinematic camera plays: the driver waits in "Intro".
        KyHook<bool()> cinematicCameraActive{"KyDriverEntity.cinematicCameraActive"};
        // The event being played is the tutorial: no start animations.
        KyHook<bool()> tutorialEvent{"KyDriverEntity.tutorialEvent"};
    };
    static Hooks& hooks();

    explicit KyDriverEntity(KyBoatEntity& boat);
    ~KyDriverEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Pad vibration for a prop the boat hit or broke; only a local player's
    // driver has a pad to shake. Main thread.
    virtual void vibrate(float amount) { (void)amount; }
    // Entering play: the machine is built and begins in "Intro"; leaving
    // play runs the current state's exit and hides the driver.
    void onPostLoad() override;
    void onPreRelease() override;

    // Loads DriverDB "Default" then `name` from the asset factory, the
    // models, the controls and the ragdoll.
    void setDriver(const std::string& name);
    // The same from databases already read (tests, tools); `ragdollDB` may
    // be null (no ragdoll).
    void setDriver(const std::string& name, const KyJsonContainer& driverDB, const KyJsonContainer* ragdollDB);
    // One DriverDB entry; absent keys keep their values, the animation lists
    // append.
    void loadDriverData(const KyJsonContainer& entry);
    // Shows a bare skeleton as the animated model (no scenes) and rebuilds
    // the controls and the ragdoll over it; null drops the model.
    void useSkeleton(KySkeleton* skeleton, const KyJsonContainer* ragdollDB);
    void releaseDriverData();

    // KyBoatDriver: per decision tick, after the derived class wrote the
    // controls.
    void tick(float dt) override;
    void tickBounce(float fixedStep) override;
    void startRagdoll() override;
    void onRecovered() override;
    bool isRagdollActive() const override;
    bool isStuntRunning() const override { return false; }
    float getAnimSteering() const override;
    int32_t getCheckpointIndex() const override { return checkpointIndex; }

    // The game's finish notification: "Finish" plays a win or lose set.
    virtual void onFinished();
    // Per frame from the boat's build tick: pose, matrices, bounds.
    void tickAnimation(float dt);
    virtual void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);
    // Paint colours from the boat, and the boat's decal texture when it has
    // one (the patch takes its own reference).
    void applyPaint(const KyColor& color1, const KyColor& color2, const KyColor& color3,
                    KyBaseTexture* decal = nullptr);
    KyBaseTexture* getDecalTexture() const { return m_patch.getTexture("DecalTexture"); }
    // The cube the driver reflects, from the boat's build tick (null: none).
    void setEnvironmentTexture(KyBaseTexture* texture);
    KyBaseTexture* getEnvironmentTexture() const { return m_patch.getTexture("EnvironmentTexture"); }
    void hide();
    void playOneShot(KyAnimationControl* control);

    // KyAnimationEventIF: "AnimDone" pulses the machine.
    void onAnimationEvent(uint32_t nameHash, const KyJsonContainer& data) override;

    // The ragdoll body the crash view follows.
    KyVector3 getCameraTargetPosition() const;
    KyVector3 getCameraTargetVelocity() const;
    KySkeleton* getSkeleton() const;
    KyRagdoll* getRagdoll() const { return m_ragdoll.get(); }
    // The "Splash Pfx" effect, handed the ragdoll: made when the driver
    // enters play, running while the ragdoll simulates (ticked in the
    // decision tick, while no physics step runs), released on leaving play.
    KyPfxSystemInstanceIF* getSplashEffect() const { return m_splash; }
    KyAnimatedModelInstance& getAnimatedModel() const { return *m_animatedModel; }
    KyStaticModelInstance& getStaticModel() const { return *m_staticModel; }
    Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    const KyFSM& getFsm() const { return m_fsm; }
    const char* getStateName() const;
    bool isRecoverAllowed() const { return m_recoverAllowed; }
    float getDriveWeight() const { return m_driveWeight; }
    float getBounceValue() const { return m_bounceValue; }
    float getTurnValue() const { return m_turnValue; }
    float getLeanValue() const { return m_leanValue; }
    int32_t getWipeoutCount() const { return m_wipeoutCount; }
    // The vertical launch speed of a crash: max(c, v.z + 10), c = -v.z on
    // the water and v.z off it.
    static float launchSpeed(float vz, bool onWater);
    // The animation set "Finish" plays: 4 ("Lose") for a dnf, else the
    // place when 1..3 and below the racer count (or the only racer), else 4.
    static int finishSet(int32_t place, int32_t racerCount, bool dnf);

    // --- DriverDB data
    std::string driverName;  // the entry last set (its "Big Head Scale")
    std::string animatedModelName, staticModelName;
    float staticModelStartDistance = FLT_MAX;
    float drawDistance = FLT_MAX;
    float humanTurnSpeedFactor = 1.0f;
    float humanLeanSpeedFactor = 1.0f;
    std::string turnAnimations[3];  // Turn, TurnBoost, TurnBrake
    std::vector<std::string> animationSets[kSetCount];
    std::string bounceAnimation;
    float bounceAccelCoeff = 0.2f, bounceSpringCoeff = 2.0f, bounceDampingCoeff = 0.2f;
    std::string ragdollType = "Default";
    std::string cameraTargetBodyName;
    std::string splashEffectName;
    int32_t checkpointIndex = -1;
    float recoverDelay = 2.0f;        // s in "Ragdoll" before the player may recover
    float forcedRecoverDelay = 5.0f;  // s in "Ragdoll" before the boat recovers itself

protected:
    // The state machine; derived drivers may add to it or replace it.
    virtual void buildFsm();
    KyFSM& fsm() { return m_fsm; }
    // The driver model's pose and the driving pose's controls (null when
    // absent), for drivers that play clips of their own.
    KyAnimatedSkeleton* skeleton() const { return m_skeleton; }
    KyAnimationControl* turnControl() const { return m_turnControls[0]; }
    KyAnimationControl* bounceControl() const { return m_bounceControl; }
    void setDriveWeight(float weight) { m_driveWeight = weight; }

private:
    void buildControls();
    void buildRagdoll(const KyJsonContainer* ragdollDB);
    void releaseControls();
    void onStartEnter();
    void onFinishEnter();
    void onRagdollEnter();
    void onRagdollTick(float dt);
    void onRagdollExit();
    void tickOneShots(float dt);
    void tickDrivingPose(float dt);
    KyAnimationControl* pick(int set);

    std::unique_ptr<Ky3dDrawComponent> m_draw;
    std::unique_ptr<KyAnimatedModelInstance> m_animatedModel;
    std::unique_ptr<KyStaticModelInstance> m_staticModel;
    KyModelPatch m_patch;
    KyAnimatedSkeleton* m_skeleton = nullptr;  // one reference
    KyAnimationControl* m_turnControls[3] = {};
    std::deque<KyAnimationControl*> m_setControls[kSetCount];
    KyAnimationControl* m_bounceControl = nullptr;
    float m_driveWeight = 1.0f;
    void releaseSplash();

    std::unique_ptr<KyRagdoll> m_ragdoll;
    KyPfxSystemInstanceIF* m_splash = nullptr;
    bool m_hasRagdoll = false;
    int32_t m_cameraTargetBody = 0;
    float m_turnValue = 0.0f, m_turnRate = 0.0f;
    float m_leanValue = 0.0f, m_leanRate = 0.0f;
    KyFSM m_fsm;
    bool m_fsmBuilt = false;
    bool m_recoverAllowed = true;
    struct OneShot {
        KyAnimationControl* control;
        bool fading;
    };
    std::deque<OneShot> m_oneShots;
    bool m_successPending = false;
    float m_previousVerticalSpeed = 0.0f;
    float m_bounceValue = 0.0f;
    int32_t m_wipeoutCount = 0;
};
