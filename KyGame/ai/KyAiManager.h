#pragma once
// The opponents' race intelligence: one instance per AI boat of the game,
// each followed through the track graph with its driver's plan kept in step,
// its target speed worked out every tick, and AI boats near a local human
// handed the task of chasing that human for a few seconds. The games drive
// the life cycle through KyRaceAiIF; the manager ticks in "Decision" and
// does its work only while the race runs.
//
// States: 0 released, 1 between games, 2 game begun, 3 racing, 4 race
// ended. Main thread only.
#include "KyJsonContainer.h"
#include "KyRaceAiIF.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <memory>
#include <vector>

class KyAiInstance;
class KyBoatEntity;
class KyRacer;
class KyTrackSector;

class KyAiManager final : public KySystemComponentT<KyAiManager>, public KyRaceAiIF {
public:
    static constexpr const char* kComponentName = "KyAiManager";
    static constexpr float kChaseTime = 5.0f;
    static constexpr float kChaseDistanceSq = 625.0f;  // 25 m

    KyAiManager();
    ~KyAiManager() override;

    // Ticks in "Decision" and becomes the games' AI.
    bool init();
    void preRelease() override;
    void release() override;

    // KyRaceAiIF
    bool isTrackReady() const override;
    void createInstance(KyRacer& racer, float targetFinishTime, float speedLimitMph) override;
    void beginGame(const std::vector<KyRacer*>& racers) override;
    void startRace() override;
    void onBoatFinished(KyRacer& racer) override;
    void endRace() override;
    void endGame() override;

    // The changed sectors of a waypoint: a plan that holds one of them (not
    // first) whose probability fell to 0 starts again from its first sector.
    void onBranchProbabilitiesChanged(const KyArray<KyTrackSector*>& sectors);

    void tick(float dt);

    int32_t getState() const { return m_state; }
    bool isRacing() const { return m_state == 3; }
    float getRaceClock() const { return m_raceClock; }
    void setRaceClock(float seconds) { m_raceClock = seconds; }
    const KyTrackSector* getStartSector() const { return m_startSector; }
    const KyTrackSector* getFinishSector() const { return m_finishSector; }
    // Replaces the sectors beginGame took from the track (tests, tools).
    void setTrackEnds(const KyTrackSector* start, const KyTrackSector* finish) {
        m_startSector = start;
        m_finishSector = finish;
    }
    int32_t getInstanceCount() const { return int32_t(m_instances.size()); }
    KyAiInstance& getInstance(int32_t i) const { return *m_instances[size_t(i)]; }
    // The instance of a boat, or null.
    KyAiInstance* findInstance(const KyBoatEntity* boat) const;
    // Every racer of the game (AI or not), as the game listed them.
    const std::vector<KyRacer*>& getRacers() const { return m_racers; }
    // Local human boats, in the game's order.
    std::vector<KyBoatEntity*> getLocalHumans() const;

    // Appends an instance made elsewhere (tests, stand-ins); owned from then on.
    void addInstance(std::unique_ptr<KyAiInstance> instance);
    // The debug events recorded with "RecordDebugEvents".
    const KyJsonContainer& getDebugEvents() const { return m_debugEvents; }
    void setRecordDebugEvents(bool on) { m_recordDebug = on; }

private:
    void trackSector(KyAiInstance& ai);
    void updateChases(float dt);
    void recordEvent(const KyAiInstance& ai, const char* event, const KyTrackSector& sector, const KyVector3& p);

    int32_t m_state = 0;
    float m_raceClock = 0.0f;
    std::vector<std::unique_ptr<KyAiInstance>> m_instances;
    std::vector<KyRacer*> m_racers;
    const KyTrackSector* m_startSector = nullptr;
    const KyTrackSector* m_finishSector = nullptr;
    KyJsonContainer m_debugEvents;
    bool m_recordDebug = false;
};
