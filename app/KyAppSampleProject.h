#pragma once
// The sample projects the program runs until the project manager and game
// modes that own projects exist: after start-up it loads the project assets
// "Sandbox/LogicSample", "Sandbox/FlatCourse", "Sandbox/FlatCourseSwell",
// "Sandbox/WaveEntities" and "Sandbox/AudioSample" (package, cache or bake),
// builds and initialises their trees, which then run on the tick manager; before shutdown it
// releases them in reverse.
void startSampleProject();
void stopSampleProject();
