#include "KyAppFrameTiming.h"
#include "KyActionGameMode.h"
#include "KyBaseGame.h"
#include "KyGameModeManager.h"
#include "KyLog.h"

namespace {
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
    if (drawn && !m_sawFrame) {
        m_sawFrame = true;
        kyLog("timing: first frame drawn at %.1f ms\n", sinceStart());
    }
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

void KyAppFrameTiming::finish() {
    if (m_racePasses <= 0) return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_firstRace).count();
    kyLog("timing: %ld race passes (%ld drawn) in %.1f ms\n", m_racePasses, m_raceFrames, ms);
    m_racePasses = 0;
}
