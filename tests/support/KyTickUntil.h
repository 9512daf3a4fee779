#pragma once
// Runs whole frames of `step` seconds on a fake clock until `done()` holds or
// `maxFrames` have run; answers the frames run.
#include "KyTickManager.h"

template <typename Clock, typename Done>
int tickUntil(Clock& clock, KyTickManager* tm, Done done, int maxFrames, double step = 1.0 / 30.0) {
    int frames = 0;
    while (!done() && frames < maxFrames) {
        clock.advance(step);
        tm->tick();
        ++frames;
    }
    return frames;
}
