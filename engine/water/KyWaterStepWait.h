#pragma once
// Physics step callbacks read the water surfaces on the physics thread
// between "DynamicsKick" and "DynamicsSync", so the water manager waits for a
// running step before it changes its wave trees. The physics service lies
// above water; the application installs its answers here.
struct KyWaterStepWait {
    bool (*isStepPending)() = nullptr;
    void (*sync)() = nullptr;

    static KyWaterStepWait& current() {
        static KyWaterStepWait w;
        return w;
    }
    // Returns once no step runs; at once when none is pending or nothing is
    // installed. Main thread.
    void wait() const {
        if (isStepPending && sync && isStepPending()) sync();
    }
};
