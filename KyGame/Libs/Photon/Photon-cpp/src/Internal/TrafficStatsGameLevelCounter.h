#pragma once
// The counting side of TrafficStatsGameLevel.
#include "TrafficStatsGameLevel.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class TrafficStatsGameLevelCounter : public TrafficStatsGameLevel {
public:
    void countOperation(int bytes) { mOperationBytes += bytes, ++mOperationCount; }
    void countResult(int bytes) { mResultBytes += bytes, ++mResultCount; }
    void countEvent(int bytes) { mEventBytes += bytes, ++mEventCount; }
    // Keep the new time and its code only when strictly longer than the longest.
    void timeForResponseCallback(Common::nByte operationCode, int ms);
    void timeForEventCallback(Common::nByte code, int ms);
    // A service call at tick now (milliseconds): the gap since the previous
    // call, when there was one, may become the longest.
    void dispatchIncomingCommandsCalled(int now);
    void dispatchIncomingCommandsCalled() { dispatchIncomingCommandsCalled(int(Common::getTimeMs())); }
    void sendOutgoingCommandsCalled(int now);
    void sendOutgoingCommandsCalled() { sendOutgoingCommandsCalled(int(Common::getTimeMs())); }
    void resetMaximumCounters();
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
