/*
 * Accumulates milliseconds over separate running spells, with a start tick of 0 marking the
 * stopped state.
 */
#include "StatisticsClock.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

void StatisticsClock::restart(int now) {
    mTotal = 0;
    mStart = now ? now : 1;
}

void StatisticsClock::resume(int now) {
    if (isRunning()) return;
    mStart = now ? now : 1;
}

void StatisticsClock::stop(int now) {
    if (!isRunning()) return;
    // Must come before mStart is cleared, since elapsedMs() ignores the current spell once
    // stopped.
    mTotal = elapsedMs(now);
    mStart = 0;
}

int StatisticsClock::elapsedMs(int now) const {
    if (!isRunning()) return mTotal;
    // Unsigned arithmetic survives tick wrap: start 0xFFFFFFF0 and now 0x10 add 32.
    return int(unsigned(mTotal) + (unsigned(now) - unsigned(mStart)));
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
