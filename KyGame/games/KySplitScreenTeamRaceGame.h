#pragma once
// A split-screen race scored by teams: the same race, with the team
// results after it.
#include "KySplitScreenRaceGame.h"

class KySplitScreenTeamRaceGame : public KySplitScreenRaceGame {
public:
    using KySplitScreenRaceGame::KySplitScreenRaceGame;
    const char* getTypeName() const override { return "KySplitScreenTeamRaceGame"; }

protected:
    const char* postGameHud() const override { return "HUDs/SplitScreenTeamPostGameHUD"; }
};
