#pragma once
// What the HUD elements share about the boat they show: the viewport an
// element belongs to (the "Viewport" of the nearest ancestor that is
// exactly a viewport container, 0 without one), the boat the boat manager
// binds to that viewport, and the flashing alpha of a full boost meter.
// Main thread only.
#include <cstdint>

class KyBoatEntity;
class KyEntity;

class KyHUDBoat {
public:
    static int32_t findViewport(const KyEntity* entity);
    // Null without a boat manager or without a boat bound to the viewport.
    static KyBoatEntity* get(int32_t viewport);
    // alpha1 + (sin(2 pi rate t) + 1) / 2 x (alpha2 - alpha1), t the boat's
    // seconds at full boost (0 below full, giving the midpoint).
    static float flashAlpha(float alpha1, float alpha2, float rate, float fullTime);
};
