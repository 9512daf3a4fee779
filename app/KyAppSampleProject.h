#pragma once
// The sample projects the program runs until the project manager and game
// modes that own projects exist: after start-up it loads the project assets
// "Sandbox/LogicSample", "Sandbox/FlatCourse", "Sandbox/FlatCourseSwell",
// "Sandbox/WaveEntities" and "Sandbox/AudioSample" (package, cache or bake),
// builds and initialises their trees, which then run on the tick manager.
// When a game mode that plays a level ("Action", "SplitScreen") is entered,
// "Sandbox/FlatCourse" ends, so that its water, models and lights do not join
// the level's; the rest end, in reverse, before shutdown. The development
// modes ("Test", "Sandbox", "UnusedAssets", by the launch option "GameMode")
// run without them.
void startSampleProject();
// Whether the launch option "GameMode" names one of those modes.
bool isDevelopmentMode();
void stopSampleProject();
