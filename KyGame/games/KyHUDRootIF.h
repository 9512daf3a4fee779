#pragma once
// What a game asks of the root entity of its current HUD project: one tick
// a frame after the game's own update, with the frame step (s) and the
// mask of pads whose UI buttons it polls, and one draw from the game's draw
// hook. Main thread only.
#include <cstdint>

class KyHUDRootIF {
public:
    static constexpr int32_t kAllPads = 255;

    virtual ~KyHUDRootIF() = default;
    virtual void tick(float dt, int32_t channelMask) = 0;
    virtual void draw() = 0;
};
