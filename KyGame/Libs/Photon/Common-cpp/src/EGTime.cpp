/*
 * Reads the monotonic clock in milliseconds cut to 32 bits, so values wrap after about 49.7 days
 * and only differences carry meaning.
 */
#include "EGTime.h"

#include <time.h>

namespace ExitGames {
namespace Common {

JString& EGTime::toString(JString& retStr, bool) const { return retStr.append(int(mTime)); }

uint32_t getTimeMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

}  // namespace Common
}  // namespace ExitGames
