#pragma once
// The stunts of one driver: the queued and running stunt, the "Stunt" and
// "AbortStunt" states, combos, the rotation forced on the boat through a
// six-degree constraint that frees translation and locks orientation to a
// target frame, the animation weights, and the rewards of a completed stunt
// (boost energy and stunt score, lowered by repetitions of the group).
// The animation controls are kept as numbers (stunt, start time, local time,
// time factor, weight) for the driver's character to play.
// Main thread only; the constraint is added and removed through the
// dynamics service, which waits for the running step.
#include "KyStunt.h"
#include <LinearMath/btMatrix3x3.h>
#include "KyStuntGroup.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class KyBoatEntity;
class KyJsonContainer;
class btGeneric6DofConstraint;

class KyDriverStunts {
public:
    enum class State { Drive, Stunt, AbortStunt };

    // ConstantDB "Game"/"StuntRepetition"; absent keys keep 0.
    struct Repetition {
        float boostPenalty = 0.0f;
        float minBoost = 0.0f;
        int32_t scorePenalty = 0;
        int32_t minScore = 0;
        void read(const KyJsonContainer& constantDB);
    };

    struct Animation {
        const KyStunt* stunt = nullptr;
        float startTime = 0.0f;  // time in "Stunt" when it was added
        float localTime = 0.0f;  // s of the clip
        float timeFactor = 1.0f;
        float weight = 0.0f;
    };

    // What the owning driver is told; any may be empty.
    struct Callbacks {
        std::function<void(const char* effectSet)> startEffects;  // "Reward1", "Reward2", ...
        std::function<void()> stopEffects;
        std::function<void(const KyStunt&)> onStuntStarted;
        // An abort was asked for (abortStunt), by the owner or by an early
        // touch of the water.
        std::function<void()> onAbortRequested;
    };

    explicit KyDriverStunts(KyBoatEntity& boat);
    ~KyDriverStunts();
    KyDriverStunts(const KyDriverStunts&) = delete;
    KyDriverStunts& operator=(const KyDriverStunts&) = delete;

    Repetition repetition;
    Callbacks callbacks;

    // Queues a stunt; the next tick in "Drive" starts it.
    void setStunt(const KyStunt* stunt) { m_stunt = stunt; }
    // setStunt only when no stunt is set.
    void queueStunt(const KyStunt* stunt) {
        if (!m_stunt) setStunt(stunt);
    }
    // A stunt whose group fits the expected air time, among the best-scoring
    // candidates, picked with the global generator; null when none fits.
    // owned: whether a human may choose a group; AI drivers pass a stunt
    // level >= 0 and no ownership test.
    const KyStunt* chooseStunt(const std::function<bool(const KyStuntGroup&)>& owned, int32_t aiStuntLevel = -1);
    // Air time the boat is expected to fly, in s (at most 3).
    float predictAirTime() const;
    // Switches the running stunt to a follow-up, keeping the elapsed time.
    void startComboStunt(const KyStunt* followUp);
    float calcStuntBoost(const KyStuntGroup& group) const;
    int32_t calcStuntScore(const KyStuntGroup& group) const;
    int32_t getRepetitions(const KyStuntGroup& group) const;
    // Leaves "Stunt" for "AbortStunt" at the next tick.
    void abortStunt() {
        m_abortPulse = true;
        if (callbacks.onAbortRequested) callbacks.onAbortRequested();
    }
    // False for a boat that replays another machine's stunts: an early
    // touch of the water then only marks the stunt aborted, and the abort
    // itself waits for that machine's word.
    bool abortsOnTouch = true;
    // A crash during the stunt: its exit runs at once, without reward unless
    // the clip had completed; the driver's ragdoll follows.
    void onRagdoll();

    // One decision tick of the stunt states.
    void tick(float dt);

    State getState() const { return m_state; }
    bool isActive() const { return m_active; }
    const KyStunt* getStunt() const { return m_stunt; }
    float getTimeInState() const { return m_time; }
    bool hasConstraint() const { return m_constraint != nullptr; }
    const std::vector<Animation>& getAnimations() const { return m_animations; }
    float getDriveWeight() const { return m_driveWeight; }
    const float* getAngles() const { return m_angles; }  // rad, X Y Z
    bool isSucceeded() const { return m_succeeded; }
    bool isAborted() const { return m_aborted; }
    // The boat touched something during the current stunt: taken from the
    // boat when the stunt starts, added to while it runs.
    bool hasStuntContact() const { return m_stuntContact; }

private:
    void enterStunt();
    void tickStunt(float dt);
    void exitStunt();
    void tickAbort(float dt);
    void clearAnimations();

    KyBoatEntity& m_boat;
    State m_state = State::Drive;
    float m_time = 0.0f;
    const KyStunt* m_stunt = nullptr;
    bool m_active = false;
    bool m_succeeded = false;
    bool m_aborted = false;
    bool m_stuntContact = false;
    bool m_abortPulse = false;
    bool m_donePulse = false;
    float m_plannedRate[3] = {0, 0, 0};
    float m_rate[3] = {0, 0, 0};
    float m_angles[3] = {0, 0, 0};
    btMatrix3x3 m_base = btMatrix3x3::getIdentity();  // world basis the angles turn from
    float m_driveWeight = 1.0f;
    std::vector<Animation> m_animations;
    std::unique_ptr<btGeneric6DofConstraint> m_constraint;
    std::map<uint32_t, int32_t> m_repetitions;  // by group name hash
};
