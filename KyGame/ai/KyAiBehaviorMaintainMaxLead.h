#pragma once
// Holds back an AI that leads the slowest human by more than its maximum
// lead: for 3 s after its start the throttle is capped, from 0.1 up to 80 %
// of the race to 0.5 at the finish, while the lead stays above 0.8 x the
// maximum.
#include "KyAiBehavior.h"

class KyAiBehaviorMaintainMaxLead final : public KyAiBehavior {
public:
    static constexpr const char* kName = "MaintainMaxLead";
    static KyAiBehavior* create() { return new KyAiBehaviorMaintainMaxLead(); }
    static float priority() { return 2.0f; }

    // The throttle override at race progress p (percent).
    static float throttleForProgress(float p);

    void start() override;
    bool update(float dt) override;
};
