#pragma once
// The two readers of water data that run off the main thread. Every change to
// surfaces, trees or bindings first waits for both. The physics service and
// the water renderer implement these when they land; until then the manager
// runs with none installed.
class KyWaterDynamicsIF {
public:
    virtual ~KyWaterDynamicsIF() = default;
    virtual bool isStepping() const = 0;
    // Waits for the step in flight.
    virtual void sync() = 0;
};

class KyWaterRendererIF {
public:
    virtual ~KyWaterRendererIF() = default;
    // Starts this frame's build (waits for it unless threaded).
    virtual void kick() = 0;
    // Waits for the build in flight.
    virtual void sync() = 0;
    virtual bool isBuildPending() const = 0;
};

// A statistics page of the development service: the manager prints to it
// only while it is the current page and is named "Water".
class KyWaterStatsPageIF {
public:
    virtual ~KyWaterStatsPageIF() = default;
    virtual const char* getName() const = 0;
    virtual void clear() = 0;
    virtual void printLine(const char* text) = 0;
};
