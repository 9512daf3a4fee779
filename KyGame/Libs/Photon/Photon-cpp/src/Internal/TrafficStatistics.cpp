/*
 * Replaces the counters by assignment, so references handed out by the accessors stay valid and
 * read the fresh values.
 */
#include "TrafficStatistics.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

void TrafficStatistics::reset(int now) {
    mIncoming = TrafficStatsCounter(mIncoming.getPackageHeaderSize());
    mOutgoing = TrafficStatsCounter(mOutgoing.getPackageHeaderSize());
    mGameLevel = TrafficStatsGameLevelCounter();
    mClock.restart(now);
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
