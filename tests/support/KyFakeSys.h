#pragma once
// A system service whose clock the test sets by hand.
#include "KySys.h"

#include <cmath>

class KyFakeSys final : public KySys {
public:
    KyFakeSys() { initClock(); }
    uint64_t getPerformanceCounter() const override { return m_now; }
    void setTime(double seconds) { m_now = 1000000000ull + nanoseconds(seconds); }
    // A negative step turns the counter back.
    void advance(double seconds) { m_now += nanoseconds(seconds); }
    void resetInstance() override {}
    const char* getComponentName() const override { return "KyFakeSys"; }

private:
    // Whole nanoseconds, negative ones wrapping as the counter's unsigned sum expects.
    static uint64_t nanoseconds(double seconds) { return uint64_t(std::llround(seconds * 1e9)); }

    uint64_t m_now = 1000000000ull;
};
