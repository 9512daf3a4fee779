/*
 * Turns the state of the front end into two conditions a pass, no screen and no focus, and runs
 * each through its own timer and flag in g_watch. A condition that holds for the limit gives one
 * log line. A pass where it does not hold, which includes every pass outside the front end, clears
 * its timer and flag. A missing focus counts only if the walk of the screen's entity tree finds no
 * input that works without one.
 */
#include "KyAppScreenWatch.h"

#include "KyEntity.h"
#include "KyFrontEndGameMode.h"
#include "KyGameModeManager.h"
#include "KyLog.h"
#include "KyPopupManager.h"
#include "KyProject.h"
#include "KySplitScreenConfigEntity.h"
#include "KyTickManager.h"
#include "KyUI.h"
#include "KyUIButtonTable.h"
#include "KyUIGamePadInputEntity.h"

#include <string>

namespace {
struct KyWatchState {
    float noScreen = 0.0f;
    float noFocus = 0.0f;
    bool saidNoScreen = false;
    bool saidNoFocus = false;
};
KyWatchState g_watch;

// Adds the step to `timer` while `on` holds; true once the limit is
// crossed and not said before.
bool watchFor(bool on, float step, float& timer, bool& said) {
    // One pass without the condition starts the count again. With steps of 0.5 s the timer reads
    // 0.5, 1.0, 1.5, 2.0, and the fourth pass returns true; later passes return false through
    // `said` until the condition clears.
    if (!on) {
        timer = 0.0f;
        said = false;
        return false;
    }
    timer += step;
    if (said || timer < KyAppScreenWatch::kLimitSeconds) return false;
    said = true;
    return true;
}

bool popupOpen() {
    const KyPopupManager* popups = KyPopupManager::instance();
    return popups && (popups->getCurrentId(0) != 0 || popups->getCurrentId(1) != 0);
}
}  // namespace

bool KyAppScreenWatch::needsFocus(const KyEntity& root) {
    // Depth first, below the root only: the root's own type is not tested. One match at any depth
    // ends the whole walk with false, and a tree without a match, even an empty one, gives true.
    for (const KyEntity* child : root.getChildren()) {
        if (!child) continue;
        if (child->isA<KyUIGamePadInputEntity>() &&
            static_cast<const KyUIGamePadInputEntity*>(child)->getChannel() == KyUIButtonTable::kSelect)
            return false;
        if (child->isA<KySplitScreenConfigEntity>()) return false;
        if (!needsFocus(*child)) return false;
    }
    return true;
}

void KyAppScreenWatch::tick() {
    const KyTickManager* ticks = KyTickManager::instance();
    const float step = ticks ? ticks->getRealStep() : 0.0f;
    const KyGameModeManager* modes = KyGameModeManager::instance();
    // The cast relies on the mode's name, so it is made only for "FrontEnd". While another mode is
    // waiting the pointer stays null and neither condition counts.
    const auto* frontEnd = modes && modes->getCurrentModeName() == "FrontEnd" && modes->getNextModeName().empty()
                               ? static_cast<const KyFrontEndGameMode*>(modes->getCurrentMode())
                               : nullptr;
    bool noScreen = false, noFocus = false;
    std::string screen;
    if (frontEnd && frontEnd->getNextModeName().empty()) {
        if (frontEnd->isDirect()) {
            // A front end that hands over without menus shows nothing until
            // the race starts.
            noScreen = true;
        } else if (frontEnd->getStateMachine().isInState("Run")) {
            const KyProject* project = frontEnd->getCurrentScreenProject();
            const KyEntity* root = project ? project->getRootEntity() : nullptr;
            noScreen = !root;
            const KyUI* ui = KyUI::instance();
            if (root && ui && !popupOpen() && !ui->getFocusSlot(KyUI::kScreenSlot).current.get() && needsFocus(*root)) {
                noFocus = true;
                screen = frontEnd->getCurrentScreen();
            }
        }
    }
    // Both calls run on every pass, also with false, because that is what resets the timers.
    // `screen` is filled whenever noFocus is set, so the second line has its name when it is
    // logged.
    if (watchFor(noScreen, step, g_watch.noScreen, g_watch.saidNoScreen))
        kyLog("screen watch: no screen for %.0f s\n", double(kLimitSeconds));
    if (watchFor(noFocus, step, g_watch.noFocus, g_watch.saidNoFocus))
        kyLog("screen watch: %s has no focus for %.0f s\n", screen.c_str(), double(kLimitSeconds));
}
