#pragma once
// The sample race the program plays until the game modes that start races
// exist: after start-up it builds the level "Games/Sample_Race" (package,
// cache or bake), begins a 3-lap race game on it and ticks it in "GameMode";
// each state the game enters is printed ("race: Games/Sample_Race
// PreGame"). One boat takes part: the sample boat with a local stand-in
// driver (input channels of pad 0), on a flat 1024 m water surface at z 0
// that the race lays under the level. Before shutdown it ends the game,
// removes the water and releases the level.
class KyRaceGame;

void startSampleRace();
void stopSampleRace();
// The running sample race; null before start and after stop.
KyRaceGame* getSampleRaceGame();
