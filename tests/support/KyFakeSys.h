#pragma once
// A system service whose clock the test sets by hand.
#include "KySys.h"

class KyFakeSys final : public KySys {
public:
    KyFakeSys() { initClock(); }
    uint64_t getPerformanceCounter() const override { return m_now; }
    void setTime(double seconds) { m_now = 1000000000ull + uint64_t(seconds * 1e9 + 0.5); }
    void advance(double seconds) { m_now += uint64_t(seconds * 1e9 + 0.5); }
    void resetInstance() override {}
    const char* getComponentName() const override { return "KyFakeSys"; }

private:
    uint64_t m_now = 1000000000ull;
};
