#pragma once
// The unused-assets walk ("UnusedAssets"): every boat of the game's boat
// list and every driver of its driver list is made once as a test boat,
// every project of every workspace and every project asset is loaded once,
// and then every asset of the database that was never created is listed:
// logged one per line as type:name, then their number. One entry is handled
// per frame, in the states "Boats", "Drivers", "Workspaces", "Projects" and
// "Result"; each state fills its queue when entered and pulses "Done" once
// its tick finds the queue empty. The screen stays black; the mode never
// asks for another. Main thread only.
#include "KyFSM.h"
#include "KyGameMode.h"

#include <cstdint>
#include <deque>
#include <string>

class KyProject;

class KyUnusedAssetsGameMode final : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kTestBoatName = "TestEntity";

    KyUnusedAssetsGameMode();
    ~KyUnusedAssetsGameMode() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Black at once, one viewport, the walk begun; the audio banks "Master"
    // and "Engine" and the particle asset "Generic" are held from here on
    // where the database lists them. Always true.
    bool enter() override;
    void exit() override;
    // Evaluates, then ticks the walk; always "".
    std::string tick(float dt) override;

    const KyFSM& getFSM() const { return m_fsm; }
    // The work left in the current state.
    const std::deque<std::string>& getQueue() const { return m_queue; }
    // The number of unused assets, set when "Result" is entered (0 before).
    int32_t getUnusedCount() const { return m_unusedCount; }

    // A boat entity named "TestEntity" loaded from {"Properties": {"Boat",
    // "Driver", "DriverType": "AI"}}, which creates every asset that boat
    // and driver use, and released at once.
    static void makeTestBoat(const std::string& boat, const std::string& driver);
    // Initialises and releases the project unless a project of its name is
    // live in the entity repository already; then gives it back to the
    // project manager. Null is ignored.
    static void loadProjectOnce(KyProject* project);
    // "type:name" of every asset the database lists and never loaded, types
    // and names in the factory's order.
    static void findUnusedAssets(std::deque<std::string>& out);

private:
    void buildStates();
    void tickBoats();
    void tickDrivers();
    void tickWorkspaces();
    void tickProjects();
    void tickResult();
    // Pops the next entry into `out`; false (and "Done" pulsed) when none is left.
    bool takeNext(std::string& out);

    KyFSM m_fsm;
    std::deque<std::string> m_queue;
    int32_t m_unusedCount = 0;
};
