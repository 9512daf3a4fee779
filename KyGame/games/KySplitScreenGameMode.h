#pragma once
// "SplitScreen": two to six players on one machine, each in a viewport of
// their own and on a game pad of their own, race against AI opponents over
// a championship of races. The front end prepares the mode: the game
// configuration (championship name, opponents, team-race flag) and
// "GameData" with the players' boats. The mode loads each event's level
// behind the loading screen, plays a split-screen race game with the
// split-screen pause menu, carries the championship points from race to
// race in the temporary document's "ChampTable", and on a rematch moves to
// the next event with the starting grid turned one place round (the
// opponents in front, the players behind, each group cycling in its own
// block). A championship with no event at the index, or a level that cannot
// be found, goes back to the front end.
//
// States: LoadLevel -> Begin (fade in) -> Run -> End (fade out) -> Exit;
// Run -> Reset (fade out) -> LoadLevel on a rematch; SnapView beside Run
// while the window is narrower than 0.8 and a snap-view screen exists.
// Between the viewports black separator lines are drawn. Main thread only.
#include "KyEventMap.h"
#include "KyFSM.h"
#include "KyGameMode.h"
#include "KyLevelLoader.h"
#include "KyVector2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class KyBaseGame;
class KyJsonContainer;
class KyPauseMenu;
class KyPauseRequest;
class KyProject;
class KyViewportManager;

class KySplitScreenGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    static constexpr int32_t kMinPlayers = 2;
    static constexpr int32_t kMaxPlayers = 6;
    static constexpr int32_t kPadCount = 8;

    KySplitScreenGameMode();
    ~KySplitScreenGameMode() override;

    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
    void draw() override;

    // The pause menu's input mask for the pad that asked: 1 << pad for pads
    // 0-7, every pad (255) otherwise.
    static int32_t pauseInputMask(int32_t pad);
    // Grows `pads` (player slot -> pad) with the identity up to `players`
    // and gives every slot whose pad is not connected the first connected
    // pad 0-7 that no slot holds.
    static void assignPads(std::vector<int32_t>& pads, int32_t players, const std::function<bool(int32_t)>& connected);
    // The separator lines for the manager's layout as pairs of points in
    // screen fractions (y down); none for a count other than 2-6.
    static void getSeparatorLines(const KyViewportManager& viewports, std::vector<KyVector2>& points);
    // Queues the lines in opaque black on the full-screen layer.
    static void drawSeparators(const KyViewportManager& viewports);
    // A rematch's grid ({"Opponents": [{"GridPos"}], "Boats": [...]}):
    // every opponent one place on within the opponents' block at the front,
    // every player one place on within the players' block behind it.
    static void rotateStartingGrid(KyJsonContainer& grid);
    // The module-wide slot -> pad list.
    static std::vector<int32_t>& padList();

    KyFSM& getStateMachine() { return m_fsm; }
    KyBaseGame* getGame() const { return m_game.get(); }
    KyProject* getLevel() const { return m_level; }
    KyPauseMenu* getPauseMenu() const { return m_pauseMenu.get(); }
    const std::string& getNextModeName() const { return m_nextMode; }
    int32_t getCurrentEventIndex() const { return m_eventIndex; }

private:
    void buildStates();
    bool nextEvent();
    void startLoading();
    void loadSlice(float dt);
    void drawLoading();
    void finishLoading();
    void enterBegin();
    void tickGame(float dt);
    void tickRun(float dt);
    void drawGame();
    void releaseGame();
    void enterSnapView();
    void exitSnapView();

    KyEventMap m_events;
    KyFSM m_fsm;
    KyLevelLoader m_loader{"split screen"};
    KyProject* m_level = nullptr;
    std::unique_ptr<KyBaseGame> m_game;
    std::string m_nextMode;
    std::unique_ptr<KyPauseMenu> m_pauseMenu;
    int32_t m_eventIndex = 0;
    int32_t m_nextEventCounter = 0;
    bool m_levelMissing = false;
    std::unique_ptr<KyPauseRequest> m_snapPause;
};
