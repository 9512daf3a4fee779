/*
 * Tracks the longest service gaps and callback times. A service call measures the ticks since the
 * previous call of its kind, raises the maximum if needed and then stores its own tick for the
 * next one; a stored tick of 0 means there was no previous call.
 */
#include "TrafficStatsGameLevelCounter.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

namespace {
// The 32-bit wrapping difference of two ticks.
int gameLevelTickDelta(int now, int before) { return int(unsigned(now) - unsigned(before)); }
}  // namespace

void TrafficStatsGameLevelCounter::timeForResponseCallback(Common::nByte operationCode, int ms) {
    if (ms > mLongestResponseCallback) {
        mLongestResponseCallback = ms;
        mLongestResponseCallbackOpCode = operationCode;
    }
}

void TrafficStatsGameLevelCounter::timeForEventCallback(Common::nByte code, int ms) {
    if (ms > mLongestEventCallback) {
        mLongestEventCallback = ms;
        mLongestEventCallbackCode = code;
    }
}

void TrafficStatsGameLevelCounter::dispatchIncomingCommandsCalled(int now) {
    if (mLastDispatchCall != 0) {
        // The difference survives a sign change of the tick: from 0x7FFFFFFE to 0x80000001 it is 3
        // ms.
        const int delta = gameLevelTickDelta(now, mLastDispatchCall);
        if (delta > mLongestDispatchDelta) mLongestDispatchDelta = delta;
    }
    ++mDispatchCalls;
    mLastDispatchCall = now;
}

void TrafficStatsGameLevelCounter::sendOutgoingCommandsCalled(int now) {
    if (mLastSendCall != 0) {
        const int delta = gameLevelTickDelta(now, mLastSendCall);
        if (delta > mLongestSendDelta) mLongestSendDelta = delta;
    }
    ++mSendCalls;
    mLastSendCall = now;
}

void TrafficStatsGameLevelCounter::resetMaximumCounters() {
    mLongestDispatchDelta = 0;
    mLongestSendDelta = 0;
    mLongestResponseCallback = 0;
    mLongestResponseCallbackOpCode = 0;
    mLongestEventCallback = 0;
    mLongestEventCallbackCode = 0;
    // Forgetting the last ticks keeps the time before the reset from counting as the first new
    // gap.
    mLastDispatchCall = 0;
    mLastSendCall = 0;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
