#pragma once
// The tutorial: no start lights, race states or results of its own. The
// level's tutorial script drives it through events: which HUD projects to
// load and show ("LoadTutorialHUD", "ShowTutorialHUD" with a project name),
// and when to pause the whole game ("PauseTutorial" / "UnpauseTutorial")
// or only the boats ("PauseTutorialBoats" / "UnpauseTutorialBoats"). Each
// pause is held once however often it is asked for; end gives back what is
// still held; each pause and resume is logged. The script's "FinishGame"
// ends it, never a line of the course: its lap count is 0, and a boat
// finished at the line would stay held for good while a lesson still waits
// for it. Distances, checkpoints and laps still run every frame; race times
// and places stay as begin left them.
#include "KyBaseGame.h"
#include "KyPauseRequest.h"

#include <memory>

class KyTutorialGame : public KyBaseGame {
public:
    explicit KyTutorialGame(KyProject* level, KyGameConfig* config = nullptr);
    ~KyTutorialGame() override;
    const char* getTypeName() const override { return "KyTutorialGame"; }

    bool isGamePaused() const { return m_gamePaused; }
    bool areBoatsPaused() const { return m_boatsPaused; }

protected:
    void onBegin() override;
    void onEnd() override;
    bool finishesAtTheLine() const override { return false; }

private:
    void pauseGame(bool pause);
    void pauseBoats(bool pause);

    bool m_gamePaused = false;
    bool m_boatsPaused = false;
    std::unique_ptr<KyPauseRequest> m_pause;
};
