#pragma once
// Brakes for a bendy stretch: for 3 s after its start the boat grips
// better (traction and power slide +0.25, at most 1) and, while the course
// ahead stays bendy and the boat is near its top speed, lifts off the
// throttle. The stop puts back exactly the two modifiers it saved.
#include "KyAiBehavior.h"

class KyAiBehaviorBrakeForCorner final : public KyAiBehavior {
public:
    static constexpr const char* kName = "BrakeForCorner";
    static KyAiBehavior* create() { return new KyAiBehaviorBrakeForCorner(); }
    static float priority() { return 1.1f; }

    void start() override;
    bool update(float dt) override;
    void stop() override;
};
