/*
 * Measures the time between successive note() calls and adds it to the totals that apply to the
 * pass: racing, main menu, or both left alone. start() sets the zero point for the logged times
 * and comes first, note() follows each pass, and finish() logs the totals. The race pass count is
 * separate: it starts at the first quick race seen and runs on to finish().
 */
#include "KyAppFrameTiming.h"
#include "KyActionGameMode.h"
#include "KyBaseGame.h"
#include "KyFrontEndGameMode.h"
#include "KyGameModeManager.h"
#include "KyLog.h"
#include "KyNetGameMode.h"
#include "KyRacer.h"

namespace {
// The race being run: the quick race's (mode "Action") or the online
// race's (mode "Network"); null in any other mode.
KyBaseGame* currentRace() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    const KyGameMode* mode = modes ? modes->getCurrentMode() : nullptr;
    if (!mode) return nullptr;
    // The mode's name is what makes this cast valid; the network mode is checked by its type
    // record instead.
    if (modes->getCurrentModeName() == "Action") return static_cast<const KyActionGameMode*>(mode)->getGame();
    if (mode->isA(&KyNetGameMode::kTypeRecord)) return static_cast<const KyNetGameMode*>(mode)->getRaceGame();
    return nullptr;
}

// Between the lights and the first finish: every boat still on the course.
bool racing(KyBaseGame* game) {
    // One finished racer ends racing for the whole field. With no racers the loop finds none
    // finished and the answer is true.
    if (!game || !game->getStateMachine().isInState("Game")) return false;
    for (int32_t i = 0; i < game->getRacerCount(); ++i)
        if (game->getRacer(i).race.finished) return false;
    return true;
}

// The front end showing the main menu, no other screen on its way in.
bool mainMenuOnScreen() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    if (!modes || modes->getCurrentModeName() != "FrontEnd" || !modes->getNextModeName().empty()) return false;
    const auto* frontEnd = static_cast<const KyFrontEndGameMode*>(modes->getCurrentMode());
    return frontEnd && frontEnd->getCurrentScreen() == "Screens/MainMenu" && frontEnd->getNextScreen().empty();
}

// Looks at mode "Action" alone, unlike currentRace(), so an online race does not start the race
// pass count.
bool raceOnScreen() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    if (!modes || modes->getCurrentModeName() != "Action") return false;
    auto* action = static_cast<KyActionGameMode*>(modes->getCurrentMode());
    const KyBaseGame* game = action ? action->getGame() : nullptr;
    return game && game->getRacerCount() > 0;
}
}  // namespace

void KyAppFrameTiming::start() { m_start = std::chrono::steady_clock::now(); }

double KyAppFrameTiming::sinceStart() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
}

void KyAppFrameTiming::note(long pass, bool drawn) {
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    const bool isRacing = racing(currentRace());
    // A default time point means no pass has been noted yet, so there is nothing to measure from.
    // With notes at 100, 114 and 128 ms and racing seen from 114 on, this adds two passes and 28
    // ms.
    if (isRacing && m_lastNote != std::chrono::steady_clock::time_point{}) {
        ++m_racingPasses;
        m_racingMs += std::chrono::duration<double, std::milli>(now - m_lastNote).count();
    }
    if (isRacing != m_racing) {
        m_racing = isRacing;
        kyLog("timing: racing %s after pass %ld at %.1f ms\n", isRacing ? "begins" : "ends", pass, sinceStart());
    }
    if (mainMenuOnScreen()) {
        // The pass before must have shown the menu too. With the same three notes and the menu
        // seen from 114 on, only one pass and 14 ms are added.
        if (m_menuShown && m_lastNote != std::chrono::steady_clock::time_point{}) {
            ++m_menuPasses;
            m_menuFrames += drawn ? 1 : 0;
            m_menuMs += std::chrono::duration<double, std::milli>(now - m_lastNote).count();
        }
        m_menuShown = true;
    } else {
        m_menuShown = false;
    }
    // Must follow both measurements above, which need the end of the previous pass.
    m_lastNote = now;
    if (drawn && !m_sawFrame) {
        m_sawFrame = true;
        kyLog("timing: first frame drawn at %.1f ms\n", sinceStart());
    }
    // The pass that first finds the race only starts the clock. The flag is not reset, so later
    // passes count even after the race has gone.
    if (m_inRace) {
        ++m_racePasses;
    } else if (raceOnScreen()) {
        // Passes count from the one after the first pass that ran the race.
        m_inRace = true;
        m_firstRace = std::chrono::steady_clock::now();
    }
    if (!m_inRace || !drawn) return;
    if (m_sawRaceFrame) {
        ++m_raceFrames;
        return;
    }
    m_sawRaceFrame = true;
    kyLog("timing: first race frame drawn at %.1f ms (pass %ld)\n", sinceStart(), pass);
}

// Each pass count is zeroed once logged, so a second call straight after logs nothing.
void KyAppFrameTiming::finish() {
    if (m_racingPasses > 0)
        kyLog("timing: %ld racing passes in %.1f ms, %.3f ms a pass\n", m_racingPasses, m_racingMs,
              m_racingMs / double(m_racingPasses));
    m_racingPasses = 0;
    if (m_menuPasses > 0)
        kyLog("timing: %ld main menu passes (%ld drawn) in %.1f ms, %.3f ms a pass\n", m_menuPasses, m_menuFrames,
              m_menuMs, m_menuMs / double(m_menuPasses));
    m_menuPasses = 0;
    if (m_racePasses <= 0) return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_firstRace).count();
    kyLog("timing: %ld race passes (%ld drawn) in %.1f ms\n", m_racePasses, m_raceFrames, ms);
    m_racePasses = 0;
}
