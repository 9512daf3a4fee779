#pragma once
// "Action": one event from the loading screen to the results. It shows the
// loading screen, loads the level's assets a slice at a time (at least one
// a frame, until 0.1 s have passed since the loading screen was drawn),
// builds the level project and the game for the configuration's game type,
// runs the game with the pause menu, and asks for the next mode when the
// game ends or an event says so. Every race gets a fresh mode object.
//
// States: LoadLevel -> Begin (fade in) -> Run -> End (fade out) -> Exit,
// with SnapView beside Run while the window is narrower than 0.8 and a
// snap-view screen exists. A level that cannot be found (no project asset
// configured, or one found neither as a project asset nor in a workspace)
// builds nothing and the mode goes back to "FrontEnd". The games' post-game
// HUDs show the results and a career event's rewards. Main thread only.
#include "KyEventMap.h"
#include "KyFSM.h"
#include "KyGameMode.h"
#include "KyLevelLoader.h"

#include <memory>
#include <string>
#include <vector>

class KyBaseGame;
class KyPauseMenu;
class KyPauseRequest;
class KyProject;
struct KyGameConfig;

class KyActionGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyActionGameMode();
    ~KyActionGameMode() override;

    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
    void draw() override;

    // The game for a game type ("Race", ...); null for a type without one.
    static std::unique_ptr<KyBaseGame> createGame(const std::string& gameType, KyProject* level,
                                                  KyGameConfig* config);
    // Game types whose rules live above this library ("Challenge"), made
    // by the factory registered here; null removes one.
    using GameFactory = std::unique_ptr<KyBaseGame> (*)(KyProject* level, KyGameConfig* config);
    static void setGameFactory(const std::string& gameType, GameFactory factory);
    // Every game type createGame makes: the built-in ones, then the
    // registered factories' in name order.
    static std::vector<std::string> getGameTypeNames();

    KyFSM& getStateMachine() { return m_fsm; }
    KyBaseGame* getGame() const { return m_game.get(); }
    KyProject* getLevel() const { return m_level; }
    KyPauseMenu* getPauseMenu() const { return m_pauseMenu.get(); }
    const std::string& getNextModeName() const { return m_nextMode; }
    const std::string& getLevelName() const { return m_levelName; }
    size_t getQueueLength() const { return m_loader.getQueueLength(); }
    unsigned getLoadedCount() const { return m_loader.getLoadedCount(); }

private:
    static std::unique_ptr<KyBaseGame> makeGame(const std::string& gameType, KyProject* level, KyGameConfig* config);
    void buildStates();
    void startLoading();
    void loadSlice(float dt);
    void drawLoading();
    void finishLoading();
    void prepareMultiEvent();
    void enterBegin();
    void tickGame(float dt);
    void drawGame();
    void enterSnapView();
    void exitSnapView();
    bool hasLocalHuman() const;

    KyEventMap m_events;
    KyFSM m_fsm;
    KyLevelLoader m_loader{"action"};
    KyProject* m_level = nullptr;
    std::unique_ptr<KyBaseGame> m_game;
    std::string m_nextMode;
    std::string m_levelName;
    std::unique_ptr<KyPauseMenu> m_pauseMenu;
    bool m_restart = false;
    bool m_snapViewActive = false;
    std::unique_ptr<KyPauseRequest> m_snapPause;
    std::string m_lastGameState;
};
