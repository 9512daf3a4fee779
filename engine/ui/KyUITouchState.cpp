/*
 * Gathers the events of touch 0 into flags and points that an entity reads in its tick and then
 * clears through endTick.
 */
#include "KyUITouchState.h"

#include "KyParams.h"

#include <cstdint>

void KyUITouchState::onTouch(const KyParams& params) {
    KyParams::KyAccessor in(params);
    const int32_t touch = in.getInt();
    const int32_t action = in.getInt();
    const KyVector2 point = in.getVector2();
    if (touch != 0) return;
    switch (action) {
    case 0:
        if (down) return;
        pending = true;
        down = true;
        start = point;
        current = point;
        break;
    // The up is only noted, so a quick tap that begins and ends between two ticks still shows as
    // down and pending.
    case 1: released = true; break;
    case 2: current = point; break;
    default: break;
    }
}

void KyUITouchState::endTick() {
    if (released) {
        down = false;
        released = false;
    }
    pending = false;
}
