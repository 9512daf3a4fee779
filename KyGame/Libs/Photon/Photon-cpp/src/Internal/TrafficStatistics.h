#pragma once
// The three statistics objects of a connection core (incoming and outgoing
// traffic, game level) and their clock. They survive connects and disconnects;
// reset replaces them by fresh ones.
#include "StatisticsClock.h"
#include "TrafficStatsCounter.h"
#include "TrafficStatsGameLevelCounter.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class TrafficStatistics {
public:
    // packageHeaderSize: the datagram header of the transport (12 for UDP).
    explicit TrafficStatistics(int packageHeaderSize) : mIncoming(packageHeaderSize), mOutgoing(packageHeaderSize) {}

    // Fresh counters (keeping the header sizes) and the clock started from now.
    void reset(int now);
    // Counting happens only while the clock runs.
    bool counting() const { return mClock.isRunning(); }

    TrafficStatsCounter& incoming() { return mIncoming; }
    TrafficStatsCounter& outgoing() { return mOutgoing; }
    TrafficStatsGameLevelCounter& gameLevel() { return mGameLevel; }
    const StatisticsClock& clock() const { return mClock; }
    StatisticsClock& clock() { return mClock; }
    int elapsedSeconds(int now) const { return mClock.elapsedMs(now) / 1000; }

private:
    TrafficStatsCounter mIncoming;
    TrafficStatsCounter mOutgoing;
    TrafficStatsGameLevelCounter mGameLevel;
    StatisticsClock mClock;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
