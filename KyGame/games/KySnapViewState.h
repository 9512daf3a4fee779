#pragma once
// The "SnapView" state of the game modes' state machines: while the window
// is narrowed to a snap view the mode's own enter and exit pause and resume
// it, and the game utility's snap view screen stands in for the game.
// Main thread only.
#include "KyFSM.h"

#include <functional>

class KySnapViewState {
public:
    // Adds the state to `fsm`: `enter` and `exit` as it is entered and left,
    // the snap view screen drawn each frame and, when `ticked`, ticked.
    static KyFSM::KyState* add(KyFSM& fsm, std::function<void()> enter, std::function<void()> exit, bool ticked);
};
