#pragma once
// A race of the started program run inside the test, at fixed steps: the
// game's components are started on the content package, and the frames
// tick until a condition holds.
#include "KyActionGameMode.h"
#include "KyAppBoatRacer.h"
#include "KyBoatEntity.h"
#include "KyGameApp.h"
#include "KyGameModeManager.h"
#include "KyRaceGame.h"

#include <SDL.h>

#include <string>

// Ticks up to `maxFrames` frames, stopping once `done()` holds; false when
// the game ends first or `done()` never held.
template <typename Done>
bool raceInProcessFrames(int maxFrames, Done done) {
    for (int i = 0; i < maxFrames; ++i) {
        if (!tickGame()) return false;
        if (done()) return true;
    }
    return done();
}

// Ticks the started components until the action mode's race has its
// racers; null when it does not come.
inline KyRaceGame* raceInProcessAwaitRace() {
    KyRaceGame* game = nullptr;
    raceInProcessFrames(300, [&] {
        const KyGameModeManager* modes = KyGameModeManager::instance();
        auto* action = modes ? dynamic_cast<KyActionGameMode*>(modes->getCurrentMode()) : nullptr;
        game = action ? dynamic_cast<KyRaceGame*>(action->getGame()) : nullptr;
        return game && game->getRacerCount() > 0;
    });
    return game && game->getRacerCount() > 0 ? game : nullptr;
}

// Starts the program's components with `launch`, each frame `frameStep`
// seconds long, and waits for the race; null when SDL, the start or the
// race fails.
inline KyRaceGame* raceInProcessStart(const KyLaunchOptions& launch, float frameStep) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    params.physicsFixedStep = 1.0f / 90.0f;
    params.fixedFrameStep = frameStep;
    if (!initSystemComponents(params, launch)) return nullptr;
    return raceInProcessAwaitRace();
}

// The local player's boat of the race; null without one.
inline KyBoatEntity* raceInProcessPlayer(KyRaceGame& game) {
    for (int i = 0; i < game.getRacerCount(); ++i) {
        auto* racer = dynamic_cast<KyAppBoatRacer*>(&game.getRacer(i));
        if (racer && racer->isHuman()) return &racer->getBoat();
    }
    return nullptr;
}

// Ends what raceInProcessStart started.
inline void raceInProcessStop() {
    releaseSystemComponents();
    SDL_Quit();
}
