/*
 * Blacks out the screen on entry and then idles, leaving a cleared viewport layout behind on exit.
 */
#include "KyResultGameMode.h"

#include "KyFadeManager.h"
#include "KyViewportManager.h"

const KyTypeRecord KyResultGameMode::kTypeRecord = {"KyResultGameMode", &KyGameMode::kTypeRecord};

bool KyResultGameMode::enter() {
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(0.0f);
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        // The old layout is dropped before the single viewport is set up.
        viewports->clearLayout();
        viewports->setViewportCount(1);
    }
    return true;
}

void KyResultGameMode::exit() {
    if (KyViewportManager* viewports = KyViewportManager::instance()) viewports->clearLayout();
}

// An empty name requests no change of mode.
std::string KyResultGameMode::tick(float) { return std::string(); }
