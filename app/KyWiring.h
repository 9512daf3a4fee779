#pragma once
// The one place that decides which code fills each hook of the lower
// subsystems (see docs/wiring.md). Main thread only.
#include "KyStartupParams.h"

#include <string>
#include <vector>

// Installs every hook the application provides. Called once by start-up
// before the first component is created: each installed function finds its
// component's instance when it is called, so it answers its default while
// that component is absent. Fills `params.assetInitCallback` with the game's
// asset-type registration when the caller gave none.
void wireSubsystems(KyStartupParams& params);

// Called by shut-down before the first component is released: hooks whose
// installer stops during the release get their shut-down answer. The message
// box and the configuration source stay until the process ends.
void unwireSubsystems();

// True when SDL's video driver shows windows on a display (not the
// offscreen or dummy driver).
bool hasDisplay();

// Hooks that stay empty because the subsystem that fills them is not built
// yet. Start-up reports every other empty hook.
// Hooks that live in component instances, installed once the engine list
// exists.
void wireEngineComponents();
const std::vector<std::string>& unbuiltHookInstallers();
