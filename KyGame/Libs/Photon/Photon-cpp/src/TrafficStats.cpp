/*
 * Derives byte totals from the separate counters and writes them as text, without changing a
 * counter.
 */
#include "TrafficStats.h"

namespace ExitGames {
namespace Photon {

using namespace Common;

int TrafficStats::getTotalCommandBytes() const {
    // Added as unsigned because signed overflow is undefined in C++.
    return int(unsigned(mReliableCommandBytes) + unsigned(mUnreliableCommandBytes) + unsigned(mFragmentCommandBytes) +
               unsigned(mControlCommandBytes));
}

int TrafficStats::getTotalPacketBytes() const {
    // Each packet adds one package header: 500 command bytes in 10 packets with 12-byte headers
    // make 620.
    return int(unsigned(getTotalCommandBytes()) + unsigned(mPackageHeaderSize) * unsigned(mTotalPacketCount));
}

JString& TrafficStats::toString(JString& retStr, bool) const {
    retStr += JString(u"TotalPacketBytes: ");
    retStr.append(getTotalPacketBytes());
    retStr += JString(u" TotalCommandBytes: ");
    retStr.append(getTotalCommandBytes());
    retStr += JString(u" TotalPacketCount: ");
    retStr.append(mTotalPacketCount);
    retStr += JString(u" TotalCommandsInPackets: ");
    retStr.append(mTotalCommandsInPackets);
    return retStr;
}

}  // namespace Photon
}  // namespace ExitGames
