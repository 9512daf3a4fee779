// Traffic statistics of a connection and their clock.
#include <gtest/gtest.h>

#include "PhotonTestSupport.h"
#include "TrafficStatistics.h"

using namespace ExitGames::Photon::Internal;
using PhotonTest::u8;

// With no reset the clock is not running, so a large tick such as 123456 still gives 0 elapsed
// seconds, and the counters read zero.
TEST(PhotonTrafficStats, NothingCountsBeforeAReset) {
    const TrafficStatistics stats(12);
    EXPECT_FALSE(stats.counting());
    EXPECT_EQ(stats.elapsedSeconds(123456), 0);
    TrafficStatistics copy(12);
    EXPECT_EQ(u8(copy.incoming().toString()), "TotalPacketBytes: 0 TotalCommandBytes: 0 TotalPacketCount: 0 TotalCommandsInPackets: 0");
    EXPECT_EQ(u8(copy.gameLevel().toString()), "OperationByteCount: 0 ResultByteCount: 0 EventByteCount: 0");
}

// A packet total is worked out from the command bytes plus one header per counted packet: 100 + 2
// * 12 = 124.
TEST(PhotonTrafficStats, PacketBytesAddOneHeaderPerDatagram) {
    TrafficStatsCounter out(12);
    // Two datagrams of 3 and 1 commands, 100 command bytes in all.
    out.countPackets(1), out.countCommandsInPackets(3);
    // Each kind of command adds to the same byte total: 40 + 20 + 20 here and 20 for the fragment
    // below make 100.
    out.countReliableCommand(40), out.countUnreliableCommand(20), out.countControlCommand(20);
    out.countPackets(1), out.countCommandsInPackets(1);
    out.countFragmentCommand(20);
    EXPECT_EQ(out.getTotalCommandBytes(), 100);
    EXPECT_EQ(out.getTotalPacketBytes(), 124);
    EXPECT_EQ(u8(out.toString()), "TotalPacketBytes: 124 TotalCommandBytes: 100 TotalPacketCount: 2 TotalCommandsInPackets: 4");
    EXPECT_EQ(out.getReliableCommandCount(), 1);
    EXPECT_EQ(out.getFragmentCommandBytes(), 20);
}

TEST(PhotonTrafficStats, GameLevelLongestValues) {
    TrafficStatsGameLevelCounter g;
    g.timeForEventCallback(5, 30);
    g.timeForEventCallback(6, 30);  // as long as the longest: the first code stays
    g.timeForEventCallback(7, 10);
    g.timeForResponseCallback(226, 4);
    g.timeForResponseCallback(227, 9);
    EXPECT_EQ(g.getLongestEventCallbackCode(), 5);
    EXPECT_EQ(g.getLongestEventCallback(), 30);
    EXPECT_EQ(g.getLongestOpResponseCallbackOpCode(), 227);
    // A delta needs an earlier call, so 1000 only sets the starting point. The next two calls give
    // 50 and 10, and the longest, 50, stays.
    g.dispatchIncomingCommandsCalled(1000);
    g.dispatchIncomingCommandsCalled(1050);
    g.dispatchIncomingCommandsCalled(1060);
    g.sendOutgoingCommandsCalled(2000);
    g.sendOutgoingCommandsCalled(2100);
    EXPECT_EQ(g.getLongestDeltaBetweenDispatching(), 50);
    EXPECT_EQ(g.getDispatchIncomingCommandsCalls(), 3);
    EXPECT_EQ(u8(g.timingToString()),
              "Longest delta between Send: 100ms Dispatch: 50ms. Longest callback OnEv: 5=30ms OnResp: 227=9ms. Calls of Send: 2 Dispatch: 3.");
    // The reset must forget the time of the last call as well as the maxima. Otherwise the
    // dispatch at 9000 would be measured from 1060 and give 7940.
    g.resetMaximumCounters();
    // The first call after the reset has nothing to measure from.
    g.dispatchIncomingCommandsCalled(9000);
    EXPECT_EQ(g.getLongestDeltaBetweenDispatching(), 0);
    g.dispatchIncomingCommandsCalled(9005);
    EXPECT_EQ(g.getLongestDeltaBetweenDispatching(), 5);
    g.countOperation(10), g.countResult(20), g.countEvent(30), g.countEvent(1);
    EXPECT_EQ(u8(g.toString()), "OperationByteCount: 10 ResultByteCount: 20 EventByteCount: 31");
    EXPECT_EQ(g.getEventCount(), 2);
}

TEST(PhotonTrafficStats, ResetStartsTheClockWithFreshCounters) {
    TrafficStatistics stats(12);
    stats.outgoing().countPackets(5);
    // The packet counted before the reset is dropped, while the header size of 12 carries over to
    // the fresh counters.
    stats.reset(10000);
    EXPECT_TRUE(stats.counting());
    EXPECT_EQ(stats.outgoing().getTotalPacketCount(), 0);
    EXPECT_EQ(stats.outgoing().getPackageHeaderSize(), 12);
    // 2500 ms have passed, and the part of a second is cut off, not rounded up.
    EXPECT_EQ(stats.elapsedSeconds(12500), 2);
    // Stopping freezes the time at 13000 - 10000 = 3000 ms, so the later tick 99999 no longer
    // matters.
    stats.clock().stop(13000);
    EXPECT_FALSE(stats.counting());
    EXPECT_EQ(stats.elapsedSeconds(99999), 3);
    // Ticks wrap around.
    StatisticsClock clock;
    // A negative tick is a valid start: 100 - (-100) = 200.
    clock.restart(-100);
    EXPECT_EQ(clock.elapsedMs(100), 200);
}
