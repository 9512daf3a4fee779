#pragma once
// What the touch entities record of touch 0 between its "OnUITouch" events
// and the next "OnUITick": a touch-down arrived (pending), the finger is
// down, it came up (released), where it came down (start) and where it is
// now (current). A second touch-down while the finger is down is ignored
// until a tick has taken the up; touches of other indices never count.
#include "KyVector2.h"

class KyParams;

class KyUITouchState {
public:
    // Records one "OnUITouch" event (touch index, action 0 down / 1 up /
    // 2 move, point in UI space).
    void onTouch(const KyParams& params);
    // The end of a tick: an up lifts the finger; the touch-down is taken.
    void endTick();

    bool pending = false;
    bool down = false;
    bool released = false;
    KyVector2 start;
    KyVector2 current;
};
