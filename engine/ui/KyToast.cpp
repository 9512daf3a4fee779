/*
 * Runs one toast as a state machine that moves on by at most one state per tick: start the way in,
 * wait for it, count the time shown, then wait for the way out. The true that ends the toast comes
 * from that last wait.
 */
#include "KyToast.h"

#include "KyLog.h"
#include "KyUIScreenEntity.h"
#include "KyUITransitions.h"

bool KyToast::tick(float dt) {
    // Without a screen there is nothing to wait for, so the toast is gone at its first tick.
    if (!screen) return true;
    switch (state) {
    case kStart:
        KyUITransitions::transitionIn(screen);
        state = kTransitionIn;
        return false;
    case kTransitionIn:
        if (KyUITransitions::tickTransitions(screen, dt)) {
            kyLog("toast: %s is in\n", getType());
            state = kShowing;
        }
        return false;
    case kShowing:
        // Toasts take no pad input.
        screen->tick(dt, 0);
        // Counts only while showing, so both transitions come on top of the duration: with 3
        // seconds and steps of 0.5 the sixth tick here starts the way out.
        time += dt;
        if (time >= duration) {
            kyLog("toast: %s goes out\n", getType());
            KyUITransitions::transitionOut(screen);
            state = kTransitionOut;
        }
        return false;
    default:
        return KyUITransitions::tickTransitions(screen, dt);
    }
}

void KyToast::draw() {
    if (screen) screen->draw();
}
