#pragma once
// The sample project the program runs until the project manager and game
// modes that own projects exist: after start-up it loads the project asset
// "Sandbox/LogicSample" (package, cache or bake), builds and initialises its
// tree, which then runs on the tick manager; before shutdown it releases it.
void startSampleProject();
void stopSampleProject();
