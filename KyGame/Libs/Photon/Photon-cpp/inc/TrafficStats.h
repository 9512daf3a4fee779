#pragma once
// Traffic of one direction of a connection: data and control commands with
// their bytes, datagrams and the commands in them. Pure counters for logs.
#include "Common.h"

namespace ExitGames {
namespace Photon {

class TrafficStats : public Common::Base {
public:
    explicit TrafficStats(int packageHeaderSize) : mPackageHeaderSize(packageHeaderSize) {}

    int getPackageHeaderSize() const { return mPackageHeaderSize; }
    int getReliableCommandCount() const { return mReliableCommandCount; }
    int getReliableCommandBytes() const { return mReliableCommandBytes; }
    int getUnreliableCommandCount() const { return mUnreliableCommandCount; }
    int getUnreliableCommandBytes() const { return mUnreliableCommandBytes; }
    int getFragmentCommandCount() const { return mFragmentCommandCount; }
    int getFragmentCommandBytes() const { return mFragmentCommandBytes; }
    int getControlCommandCount() const { return mControlCommandCount; }
    int getControlCommandBytes() const { return mControlCommandBytes; }
    int getTotalPacketCount() const { return mTotalPacketCount; }
    int getTotalCommandsInPackets() const { return mTotalCommandsInPackets; }
    int getTimestampOfLastAck() const { return mTimestampOfLastAck; }
    int getTimestampOfLastReliableCommand() const { return mTimestampOfLastReliableCommand; }

    // Bytes of all commands.
    int getTotalCommandBytes() const;
    // Command bytes plus one datagram header per datagram.
    int getTotalPacketBytes() const;

    // "TotalPacketBytes: .. TotalCommandBytes: .. TotalPacketCount: .. TotalCommandsInPackets: .."
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;

protected:
    int mPackageHeaderSize;
    int mReliableCommandCount = 0;
    int mReliableCommandBytes = 0;
    int mUnreliableCommandCount = 0;
    int mUnreliableCommandBytes = 0;
    int mFragmentCommandCount = 0;
    int mFragmentCommandBytes = 0;
    int mControlCommandCount = 0;
    int mControlCommandBytes = 0;
    int mTotalPacketCount = 0;
    int mTotalCommandsInPackets = 0;
    int mTimestampOfLastAck = 0;
    int mTimestampOfLastReliableCommand = 0;
};

}  // namespace Photon
}  // namespace ExitGames
