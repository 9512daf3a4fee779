#pragma once
// The development timers' registration point: named timers started and
// stopped around work. This platform measures nothing.
#include "KySystemComponent.h"

class KyDevTimer final : public KySystemComponentT<KyDevTimer> {
public:
    static constexpr const char* kComponentName = "KyDevTimer";

    bool init() { return true; }
    void start(const char* /*name*/) {}
    void stop(const char* /*name*/) {}
    void reset(const char* /*name*/) {}
    // 0: nothing is measured.
    float getSeconds(const char* /*name*/) const { return 0.0f; }
    void resetAll() {}
};
