#pragma once
// The networking client's millisecond time stamps.
#include <cstdint>

#include "Base.h"

namespace ExitGames {
namespace Common {

// The signed 32-bit millisecond time stamp with wrap-around comparison.
class EGTime : public Base {
public:
    EGTime(int32_t t = 0) : mTime(t) {}
    EGTime& operator=(int32_t t) {
        mTime = t;
        return *this;
    }
    EGTime operator-(const EGTime& other) const { return EGTime(int32_t(uint32_t(mTime) - uint32_t(other.mTime))); }
    // a < b when the unsigned 32-bit difference a - b is one day (86,400,000 ms) or more.
    bool operator<(const EGTime& other) const { return uint32_t(mTime) - uint32_t(other.mTime) >= 86400000u; }
    int32_t value() const { return mTime; }
    JString& toString(JString& retStr, bool withTypes = false) const override;
    using ToString::toString;

private:
    int32_t mTime;
};

// The low 32 bits of CLOCK_MONOTONIC in milliseconds.
uint32_t getTimeMs();

}  // namespace Common
}  // namespace ExitGames
