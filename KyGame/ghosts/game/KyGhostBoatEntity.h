#pragma once
// A recorded run replayed as a boat: follows the recorded path along one
// position spline per segment (a recovery starts a new segment, so the
// ghost jumps instead of sweeping through the gap), interpolates rotation,
// stunt angles and engine values, replays the driver's ragdoll and stunt
// events, drags its own wake through the water, plays the low-quality
// engine sound, and fades out near the followed boat and at the end of the
// recording. It is drawn like a boat (the hull's and the driver's models
// from the boat and driver tables, painted with the recorded colours, the
// near or far model by distance), in its tint with the fade as alpha; only
// a fully opaque ghost casts a shadow. No rigid body, no collisions, no
// place in the race.
//
// The owner constructs it from the blob bytes, loads it (entity data keys
// "NearFadeDist", "FarFadeDist", "EndFadeOutTime", "DisplayName"),
// post-loads it, starts playback and advances it once a tick. A blob that
// cannot be read counts as empty: duration 0.
//
// The driver's recorded falls start and stop its ragdoll (built from the
// driver table's "Default" "Ragdoll" type, colliding with everything and
// pushed by the water); a driver model without a skeleton has no ragdoll
// and its falls are skipped. Recorded stunts play their clips on the
// driver's skeleton, blended in along the chain and out before its end,
// while the turn clip gives way. Main thread only.
#include "KyAabb.h"
#include "KyBoatModelSet.h"
#include "KyBoatPfxController.h"
#include "KyColor.h"
#include "KyCubicPosSpline.h"
#include "KyGhostBlob.h"
#include "KyHook.h"
#include "KyPfxEmitBoatHullInstance.h"
#include "KySpraySheet.h"
#include "KySpraySheetParams.h"
#include "KyTransformEntity.h"

#include <cfloat>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Ky3dDrawComponent;
class KyAnimation;
class KyAnimationControl;
class KyJsonContainer;
class KyPfxSystemInstanceIF;
class KyRagdoll;
class KySkeleton;
class KyAudioEvent;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;
class KyWaterFlatWakeWave;
class KyWaterWakeWave;

class KyGhostBoatEntity : public KyTransformEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // Replaces the recorded appearance where set.
    struct Overrides {
        std::string boat, driver, decal;
        int32_t decalNumber = -1;
        std::string colors[3];
    };

    // What a replayed stunt needs of the stunt tables (found by name hash;
    // a chained stunt among its parent's follow-ups).
    struct StuntInfo {
        bool detach = false;
        float blendInTime = 0.0f, blendOutTime = 0.0f, timeFactor = 1.0f;
        float animationDuration = 0.0f;
        KyAnimation* animation = nullptr;  // the stunt's clip, held by the stunt table; may be null
    };
    // A stunt of the chain being replayed: its clip on the driver skeleton
    // (null without a skeleton or a clip), what it is, when on the stunt
    // clock it began, and the blend weight it was given last.
    struct PlayingStunt {
        KyAnimationControl* control = nullptr;  // one reference, also on the driver skeleton
        uint32_t hash = 0;
        StuntInfo info;
        float startTime = 0.0f;
        float weight = 0.0f;
    };
    struct Hooks {
        // parentHash 0: among the top-level stunts.
        KyHook<bool(uint32_t hash, uint32_t parentHash, StuntInfo& out)> findStunt{"KyGhostBoatEntity.findStunt"};
        // The colour of a paint name; false for an unknown name.
        KyHook<bool(const char* name, KyColor& out)> lookupColor{"KyGhostBoatEntity.lookupColor"};
        // The display name above the ghost at its world matrix, faded by alpha.
        KyHook<void(const KyGfxDrawParams& params, const KyMatrix& world, float alpha, const char* name)>
            drawDriverName{"KyGhostBoatEntity.drawDriverName"};
    };
    static Hooks& hooks();
    // What the program gives the findStunt hook: the stunt of the current
    // stunt table (KyStuntTable::current), top-level or among the follow-ups
    // of `parentHash`, with its group's blend times and its clip; false
    // without a table, for an unknown stunt or one without a group.
    static bool findTableStunt(uint32_t hash, uint32_t parentHash, StuntInfo& out);

    // Every post-loaded ghost, in the order they were post-loaded.
    static const std::vector<KyGhostBoatEntity*>& getGhosts();

    KyGhostBoatEntity(const uint8_t* blob, size_t size, const Overrides* overrides = nullptr);
    ~KyGhostBoatEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoad(const KyFastContainer& data) override;
    void onPostLoad() override;
    void onPreRelease() override;

    void startPlayback(bool withEngineSound, bool flatWake);
    void stopPlayback();
    void advance(float dt);
    void seek(float time);
    // Pose, light, tint, fade and draw bounds for this frame (the "Build"
    // tick while playing).
    void tickBuild(float dt);
    // The draw component's callbacks: nothing while not playing, beyond the
    // draw distance or fully faded; reflections show the far hull only.
    void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);
    // Where the driver is drawn: the ghost's matrix, or while a detaching
    // stunt plays, turned by the stunt angles about the collision box's
    // centre.
    KyMatrix getDriverMatrix() const;

    float getDuration() const { return m_duration; }
    bool isPlaying() const { return m_playing; }
    float getTime() const { return m_time; }
    int32_t getFrameIndex() const { return m_frameIndex; }
    float getRate() const { return m_rate; }
    void setRate(float rate) { m_rate = rate; }
    const KyGhostHeader& getHeader() const { return m_header; }
    const std::vector<KyGhostFrame>& getFrames() const { return m_frames; }
    int32_t getSegmentCount() const { return int32_t(m_splines.size()); }
    KyVector3 getPosition() const;
    KyVector3 getRotation() const { return m_rotation; }
    const KyVector3& getVelocity() const { return m_velocity; }
    const KyVector3& getStuntAngles() const { return m_stuntAngles; }
    float getSubmergedRatio() const { return m_submerged; }
    bool isInWater() const { return m_submerged > 1.1920929e-7f; }
    bool isGhosted() const { return m_ghosted; }
    bool isBoostAvailable() const { return m_boostAvailable; }
    bool isBoosting() const { return m_boosting; }
    bool isRagdollActive() const;
    // The driver's ragdoll; it has no bodies when the driver model has no
    // skeleton or the ragdoll type does not fit it (its events are skipped).
    KyRagdoll& getRagdoll() const { return *m_ragdoll; }
    bool hasRagdoll() const { return m_hasRagdoll; }
    // Shows a bare skeleton as the driver's animated model (no scenes), with
    // `turnClip` (may be null) as its turn clip, and builds the ragdoll of
    // the type data `ragdollType` (a RagdollDB entry; null: no ragdoll) over
    // it. Tests and tools; the constructor does the same from the tables and
    // the driver model.
    void useDriverSkeleton(KySkeleton* skeleton, const KyJsonContainer* ragdollType, KyAnimation* turnClip = nullptr);
    const std::string& getRagdollType() const { return m_ragdollType; }
    // Oldest first.
    const std::deque<PlayingStunt>& getPlayingStunts() const { return m_playingStunts; }
    // The stunt blend f of the last advance (0 without a stunt); the driver's
    // turn clip weighs 1 - f.
    float getStuntBlend() const { return m_stuntBlend; }
    bool isStuntActive() const { return m_currentStunt != 0; }
    uint32_t getCurrentStunt() const { return m_currentStunt; }
    float getStuntClock() const { return m_stuntClock; }
    // Set by the owner each frame: the boat the first viewport follows
    // (null: none, the alpha keeps its last value).
    void setFollowedPosition(const KyVector3* position);
    float getAlpha() const { return m_alpha; }
    float getNearFadeDistance() const { return m_nearFade; }
    float getFarFadeDistance() const { return m_farFade; }
    const std::string& getDisplayName() const { return m_displayName; }
    // The colour the ghost is drawn with: the tint with its alpha scaled.
    KyColor getDrawColor() const;
    // Only a fully opaque ghost casts a shadow.
    bool castsShadow() const { return m_playing && m_alpha >= 1.0f - 1.1920929e-7f; }
    // The wake waves in the water now (null when none); a new wave each
    // time the wake restarts.
    KyWaterWakeWave* getWake() const { return m_wake; }
    KyWaterFlatWakeWave* getFlatWake() const { return m_flatWake; }
    bool hasEngineSound() const;

    Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    KyBoatModelSet& getBoatModels() { return m_boatModels; }
    KyBoatModelSet& getDriverModels() { return m_driverModels; }
    const KyAabb& getCollisionBox() const { return m_collisionBox; }
    // The hull spray like a boat's: "Pfx" "HullEffect" and "SprayEmitter" of
    // the "Default" boat, then of the ghost's own; the hull outline is the
    // collision box's front from its stern edge. The effect is made at
    // post-load and released at pre-release, and runs while playing.
    const std::string& getHullEffectName() const { return m_hullEffectName; }
    KyPfxSystemInstanceIF* getHullEffect() const { return m_hull; }
    const KySpraySheetParams& getSprayParams() const { return m_sprayParams; }
    const KySpraySheet& getSpraySheet() const { return m_spray; }
    KyPfxHullShape getHullShape() const;
    // "Pfx"/"BoostEffects" (the boat's own list where it has one, else the
    // "Default" boat's): made at post-load, on while the recording boosts.
    const std::vector<KyBoatPfxController::Entry>& getBoostEffects() const { return m_boostEffects; }
    bool areBoostEffectsOn() const { return m_boostEffectsOn; }
    // The driver table's "Default" "Ragdoll" "Splash Pfx": follows the
    // ragdoll while it is down.
    const std::string& getSplashEffectName() const { return m_splashEffectName; }
    KyPfxSystemInstanceIF* getSplashEffect() const { return m_splash; }
    float getWaterLight() const { return m_waterLight; }
    // What the last normal pass and shadow pass drew (KyBoatModelSet::Drawn).
    int getLastDrawn() const { return m_lastDrawn; }
    int getLastDriverDrawn() const { return m_lastDriverDrawn; }
    int getLastShadow() const { return m_lastShadow; }

    // From the boat and driver tables.
    float staticModelStartDistance = FLT_MAX, drawDistance = FLT_MAX;
    float driverStaticModelStartDistance = FLT_MAX, driverDrawDistance = FLT_MAX;
    KyColor shadeColor{64, 64, 64, 255};
    KyColor litColor{255, 255, 255, 255};

private:
    // The hull emitters' view of the ghost: its world matrix, the velocity
    // and in-water state the playback keeps.
    class HullLink final : public KyPfxEmitBoatHullInstance::BoatIF {
    public:
        explicit HullLink(KyGhostBoatEntity& ghost) : m_ghost(ghost) {}
        void getTransform(KyMatrix& out) override;
        void getLinearVelocity(KyVector3& out) override { out = m_ghost.m_velocity; }
        bool isInWater() override { return m_ghost.isInWater(); }

    private:
        KyGhostBoatEntity& m_ghost;
    };

    void loadBlob(const uint8_t* blob, size_t size);
    void readBoatData();
    // The hull, boost and splash effects.
    void createEffects();
    void releaseEffects();
    void tickEffects(float dt, KyAabb& bounds);
    void loadVisuals(const std::string& boatModel, const std::string& boatStatic, const std::string& turnClip,
                     const std::string& transformClip, const std::string& driverModel,
                     const std::string& driverStatic, const std::string& driverTurnClip);
    void stepEvents();
    void startRagdoll(const KyVector3& linear, const KyVector3& angular);
    void stopRagdoll();
    void buildRagdoll(const KyJsonContainer* ragdollType);
    void addPlayingStunt(uint32_t hash, const StuntInfo& info);
    void releasePlayingStunts();
    void blendStunts(float dt);
    void updateWake(float strength);
    void releaseWakes();
    void setPose(const KyVector3& position, const KyVector3& rotation);

    KyGhostHeader m_header;
    std::vector<KyGhostFrame> m_frames;
    std::vector<std::unique_ptr<KyCubicPosSpline>> m_splines;
    KyArray<uint8_t> m_events;
    KyGhostCursor m_eventCursor;

    bool m_playing = false;
    float m_time = 0.0f;
    int32_t m_frameIndex = 0;
    float m_duration = 0.0f;
    float m_rate = 1.0f;
    bool m_ghosted = false, m_boostAvailable = false, m_boosting = false;
    bool m_flatWakeChoice = false;
    KyVector3 m_velocity, m_stuntAngles, m_rotation;
    float m_submerged = 0.0f;

    // From the boat tables.
    float m_transformTime = 1.0f;
    float m_rpmStart = 0.0f, m_rpmEnd = 0.0f;
    std::string m_engineSoundName;
    float m_wakeMagnitude = 1.0f;
    KyVector3 m_wakePosition;
    float m_wakeRangeStart = 0.2f, m_wakeRangeDecay = 0.8f;
    std::unique_ptr<KyAudioEvent> m_engineSound;
    KyWaterWakeWave* m_wake = nullptr;
    KyWaterFlatWakeWave* m_flatWake = nullptr;

    // Spray.
    std::string m_hullEffectName;
    KySpraySheetParams m_sprayParams;
    KySpraySheet m_spray;
    KyPfxSystemInstanceIF* m_hull = nullptr;
    HullLink m_hullLink{*this};
    std::vector<KyBoatPfxController::Entry> m_boostEffects;
    bool m_boostEffectsOn = false;
    std::string m_splashEffectName;
    KyPfxSystemInstanceIF* m_splash = nullptr;

    // Drawing.
    std::unique_ptr<Ky3dDrawComponent> m_draw;
    KyBoatModelSet m_boatModels, m_driverModels;
    KyAnimationControl* m_transformControl = nullptr;  // held by m_boatModels
    KyAabb m_collisionBox;
    float m_turnFraction = 0.5f;
    float m_waterLight = 1.0f;
    int m_lastDrawn = 0, m_lastDriverDrawn = 0, m_lastShadow = 0;

    // Fade and tint.
    float m_nearFade = 0.0f, m_farFade = 0.0f, m_endFadeOutTime = 0.0f;
    std::string m_displayName;
    float m_alpha = 1.0f;
    bool m_hasFollowed = false;
    KyVector3 m_followed;
    KyColor m_tint{255, 255, 255, 255};

    // Replayed driver events.
    std::unique_ptr<KyRagdoll> m_ragdoll;
    bool m_hasRagdoll = false;
    std::string m_ragdollType;
    uint32_t m_currentStunt = 0;
    StuntInfo m_stunt;
    float m_stuntClock = 0.0f;
    float m_stuntBlend = 0.0f;
    std::deque<PlayingStunt> m_playingStunts;
    bool m_listed = false;
};
