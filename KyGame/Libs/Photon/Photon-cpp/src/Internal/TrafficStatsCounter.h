#pragma once
// The counting side of TrafficStats, used by the peers while the statistics
// clock runs (the time stamp of the last acknowledgement is kept always).
#include "TrafficStats.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class TrafficStatsCounter : public TrafficStats {
public:
    explicit TrafficStatsCounter(int packageHeaderSize) : TrafficStats(packageHeaderSize) {}

    void countReliableCommand(int bytes) { ++mReliableCommandCount, mReliableCommandBytes += bytes; }
    void countUnreliableCommand(int bytes) { ++mUnreliableCommandCount, mUnreliableCommandBytes += bytes; }
    void countFragmentCommand(int bytes) { ++mFragmentCommandCount, mFragmentCommandBytes += bytes; }
    void countControlCommand(int bytes) { ++mControlCommandCount, mControlCommandBytes += bytes; }
    void countPackets(int n) { mTotalPacketCount += n; }
    void countCommandsInPackets(int n) { mTotalCommandsInPackets += n; }
    void setTimestampOfLastAck(int tick) { mTimestampOfLastAck = tick; }
    void setTimestampOfLastReliableCommand(int tick) { mTimestampOfLastReliableCommand = tick; }
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
