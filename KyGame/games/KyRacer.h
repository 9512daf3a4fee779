#pragma once
// What the game rules need of a racing boat until the boat entity exists:
// its transform, the driver's current track sector and checkpoint index, the
// driver kind, and the race record the game types write and the HUD, tables
// and AI read. The boat entity implements it; tests place stand-ins.
#include "KyMatrix.h"

#include <cfloat>
#include <cstdint>
#include <string>

class KyBoatEntity;
class KyEntity;
class KyTrackSector;

struct KyRaceRecord {
    int32_t disableCount = 0;  // > 0: the boat ignores its driver's controls
    bool racer = false;        // counts for "RacersFinished"
    bool solo = false;         // the event's only boat
    bool finished = false;
    int32_t lap = 0;           // 0 on the grid, 1 after the first line crossing
    double lapTime = 0.0;      // s, runs while lap >= 1
    double raceTime = 0.0;     // s, stops at the finish
    float bestLapTime = FLT_MAX;
    float distanceToEnd = 0.0f;
    float distanceFromStart = 0.0f;
    int32_t place = 0;  // 1 = leading
    int32_t previousPlace = 0;
    const KyTrackSector* nextCheckpoint = nullptr;  // not owned
    KyMatrix previousTransform;
    int32_t countdown = -1;  // s left before the cut-off; -1: none shown
    int32_t rematchCountdown = -1;  // s left before an online rematch; -1: none
    int32_t stuntScore = 0;
    bool dnf = false;
    bool devAssisted = false;
    int32_t basePoints = 0, points = 0, rank = 0;
    int32_t wipeoutCount = 0;
    bool eliminated = false;     // out of an elimination event
    int32_t boatsRemaining = 0;  // boats still racing in an elimination
    int32_t gatesLeft = 0;       // slalom gates not yet passed or missed
    int32_t lastGate = -1;       // index of the last gate passed or missed
    int32_t gatesMissed = 0;
};

class KyRacer {
public:
    virtual ~KyRacer() = default;

    virtual const std::string& getName() const = 0;
    virtual KyMatrix getWorldTransform() const = 0;
    // Sets the world transform, children included.
    virtual void setWorldTransform(const KyMatrix& transform) = 0;
    // The driver's current track sector; null while it has none (an AI
    // reports one only while racing).
    virtual KyTrackSector* getCurrentSector() const = 0;
    virtual int32_t getCheckpointIndex() const = 0;
    virtual void setCheckpointIndex(int32_t index) = 0;
    virtual bool isHuman() const = 0;
    virtual bool isAi() const = 0;
    // Driven on this machine (false for another player's boat online).
    virtual bool isLocal() const { return true; }
    // Another player's boat in an online race: its finish comes from that
    // player's machine, never from crossing the line here.
    virtual bool isRemote() const { return false; }
    // A remote boat whose player has sent its finish; the race record then
    // holds the times it carried.
    virtual bool hasRemoteFinish() const { return false; }
    // The player's identity in an online race (empty otherwise).
    virtual std::string getNetGameId() const { return std::string(); }
    // Puts the boat into play / takes it out (post-load and pre-release).
    virtual void enterPlay() {}
    virtual void leavePlay() {}
    // The engine's pre-start mode while the lights run.
    virtual void setPreStart(bool) {}
    // The driver's finished notification.
    virtual void onFinished() {}
    // The boat entity behind the racer; null for stand-ins.
    virtual KyBoatEntity* getBoatEntity() const { return nullptr; }
    // Out of play for good (an eliminated boat): no sound, no body.
    virtual void hide() {}
    // Whether the hull touches the water and whether the driver is in a
    // stunt; a stunt event finishes a boat only on the water, out of stunts.
    virtual bool isHullInWater() const { return true; }
    virtual bool isDriverInStunt() const { return false; }
    // The boat as an entity for event parameters; null for a stand-in.
    virtual KyEntity* getEntity() const { return nullptr; }
    // The game pad (0-7) a local human player drives with.
    virtual void setPad(int32_t) {}

    KyRaceRecord race;
};
