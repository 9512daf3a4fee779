#pragma once
// The rules of one event while it is played: the racers from the event
// data, the starting grid, the event's state machine (intro, stories, start
// lights, race, post-race), every racer's checkpoints, laps, times,
// distances and place, and one HUD project per state. Each game type derives
// from it and adds its states, timers, scoring and results.
//
// The owner calls, in this order: the constructor, load, begin, then each
// frame tick (in its "GameMode" tick) and draw, finally end and the
// destructor. Times are seconds. Main thread only.
#include "KyEventMap.h"
#include "KyFSM.h"
#include "KyJsonContainer.h"
#include "KyRacer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KyHUDRootIF;
class KyProject;
class KyTrackSector;
struct KyGameConfig;

class KyBaseGame {
public:
    // Creates a racer from its name ("OpponentBoat01", "PlacedBoat01") and
    // creation data ({"Properties": {"DriverType", ...}}); null refuses it.
    // Installed by the layer that owns the boat entity (or by a test).
    using RacerFactory = std::function<std::unique_ptr<KyRacer>(const std::string& name, const KyJsonContainer& data)>;
    static void setRacerFactory(RacerFactory factory);

    // level: the level project, kept and not used by the rules. config: the
    // event's configuration (the current one by default), read at load and
    // begin.
    explicit KyBaseGame(KyProject* level, KyGameConfig* config = nullptr);
    virtual ~KyBaseGame();
    KyBaseGame(const KyBaseGame&) = delete;
    KyBaseGame& operator=(const KyBaseGame&) = delete;

    virtual const char* getTypeName() const { return "KyBaseGame"; }

    // eventData: the game-data document's "GameData" section.
    void load(const KyJsonContainer& eventData);
    void begin();
    // One frame of rules, then the current HUD's tick (dt, all pads); false
    // once the machine is in "Exit".
    bool tick(float dt);
    // The state's drawing, then the current HUD's, unless the boat
    // manager's "Draw HUD" switch is off.
    void draw();
    // While held, the current HUD is neither ticked nor drawn; the rules
    // and the state's drawing go on (a frame timed without its HUD).
    void setHudHeld(bool held) { m_hudHeld = held; }
    bool isHudHeld() const { return m_hudHeld; }
    void end();

    // Loads a project by asset name under key; false (nothing loaded) when
    // the key is taken or the project does not exist. While registerHuds
    // runs, a HUD screen the content does not have is only noted: load
    // lists the missing ones in one line once registerHuds is done.
    bool loadProject(const std::string& key, const char* assetName);
    KyProject* getCurrentHud() const;
    // The current HUD project's root when it is a HUD root; null otherwise.
    KyHUDRootIF* getCurrentHudRoot() const;
    void setCurrentHud(const std::string& key);

    // Finishes the racer once: disabled for good, its time frozen.
    void finishBoat(KyRacer& racer);
    // Posts the finished racer's career result (human racers of a named
    // event only).
    void recordCareerResult(const KyRacer& racer) const;
    void updateTimers(float dt);
    void updatePlaces();
    // t: seconds spent in "PreGame" before this frame.
    void updateStartLights(float t);
    void updateDistances();
    void updateCheckpoints();

    int32_t getRacerCount() const { return int32_t(m_racers.size()); }
    KyRacer& getRacer(int32_t i) const { return *m_racers[size_t(i)]; }
    // Adds a racer as load does for a placed boat (before begin).
    void addRacer(std::unique_ptr<KyRacer> racer);
    const std::vector<int32_t>& getPlaceOrder() const { return m_placeOrder; }
    float getTrackLength() const { return m_trackLength; }
    bool areLightsOut() const { return m_lightsOut; }
    KyFSM& getStateMachine() { return m_fsm; }
    const KyGameConfig& getConfig() const { return *m_config; }
    // The ConstantDB data read at construction (null when absent).
    const KyJsonContainer& getConstants() const { return m_constants; }
    // Replaces them (a test's own values); read by the next start-light update.
    void setConstants(const KyJsonContainer& constants) { m_constants = constants; }
    // The game data document's "GameData" section.
    static KyJsonContainer& gameData();

    // The development key "F" (listened to between begin and end, as a
    // development-only keyboard listener): finishes the race at once. With
    // `shift` every human boat first takes place 1 and every AI boat i (in
    // racer order) place i + 2, each one second more race time. Then every
    // boat is marked dev-assisted, its best lap is at most its lap time, its
    // lap at least the lap count, its points the "PointsTable" entry of its
    // place and its stunt score the scaled "GameData"/"Criteria" entry of
    // its place, and it is finished.
    virtual void devFinishRace(bool shift);
    // The key index of "F".
    static constexpr int32_t kDevFinishKey = 16;

    // Base place order: dnf last, finished first by race time, then the
    // higher lap, then the shorter distance to the end.
    static bool isAheadOfBase(const KyRacer& a, const KyRacer& b);

protected:
    virtual void registerHuds(const KyJsonContainer& /*eventData*/) {}
    virtual void onBegin() {}
    virtual void onEnd() {}
    virtual void onTick(float /*dt*/) {}
    virtual void onCheckpoint(KyRacer& /*racer*/, const KyTrackSector& /*sector*/) {}
    virtual void onHumanFinished(KyRacer& /*racer*/) {}
    virtual void buildResults() {}
    virtual bool hasOpponents() const { return true; }
    // Whether the course ends a boat's race: on a circuit the crossing that
    // completes the lap count, otherwise the finish gate. A game that its
    // script ends answers false; its boats still count laps and lap times.
    virtual bool finishesAtTheLine() const { return true; }
    virtual bool isAheadOf(const KyRacer& a, const KyRacer& b) const { return isAheadOfBase(a, b); }

    // The standard states (Intro, PreStory, PreGame, Game, PostStory,
    // PostGame, Exit) with their transitions and the shared callbacks; the
    // game type adds the Game and PostGame callbacks.
    void addStandardStates();
    void raiseDisable(int32_t delta);
    // The pre-game state's enter and exit: the "PreGame" HUD, every boat
    // held and revving while the lights run, "OnPreGameEnter" broadcast.
    void enterPreGame();
    void exitPreGame();
    // Once per game, when the results are built and the first human racer
    // has finished (`place` from 1): a championship moves on to its next
    // event, granting its special reward when that was its last event and
    // the player leads the standings; a single event grants its special
    // reward on a win. In a career event the rewards for the place become
    // owed (KyGameManager's pending rewards), and the saves held since the
    // player's finish are written as one.
    void completeEvent(const KyRacer* player, int32_t place);
    // "GameData"/"EventType" is "CareerEvent" (a championship's races too).
    static bool isCareerEvent();

    KyEventMap m_events;
    KyFSM m_fsm;

private:
    class DevKeys;
    void placeOnGrid(const KyJsonContainer& eventData);
    void createRacer(const std::string& name, const KyJsonContainer& data, bool racer, bool solo);

    KyProject* m_level;
    KyGameConfig* m_config;
    std::vector<std::unique_ptr<KyRacer>> m_racers;
    float m_trackLength = 0.0f;
    double m_startLightClock = 0.0;
    bool m_lightsOut = false;
    std::map<std::string, KyProject*> m_huds;
    std::string m_currentHud;
    bool m_registeringHuds = false;
    bool m_hudHeld = false;
    bool m_eventCompleted = false;
    // The storage manager's saves are held from a career player's finish
    // until the event is complete (its result, standings, unlocks and owed
    // rewards are one save).
    bool m_holdingSaves = false;
    void releaseHeldSaves();
    void finishEvent(int32_t place);
    std::string m_missingHuds;  // keys, comma-separated
    std::vector<int32_t> m_placeOrder;
    KyJsonContainer m_constants;
    KyJsonContainer m_eventData;
    std::unique_ptr<DevKeys> m_devKeys;
};
