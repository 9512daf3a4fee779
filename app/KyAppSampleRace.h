#pragma once
// The sample race the program plays until the game modes that start races
// exist: after start-up it builds the level "Games/Sample_Race" (package,
// cache or bake), begins a 3-lap race game on it and ticks it in "GameMode";
// each state the game enters is printed ("race: Games/Sample_Race
// PreGame"). No boat takes part until the boat entity exists, so the race
// runs its lights and then ends at once. Before shutdown it ends the game
// and releases the level.
void startSampleRace();
void stopSampleRace();
