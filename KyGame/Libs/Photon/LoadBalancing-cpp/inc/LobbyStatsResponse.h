#pragma once
// The statistics of one lobby: its name and type, the peers in it and its rooms.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {

class LobbyStatsResponse : public Common::Base {
public:
    LobbyStatsResponse(const Common::JString& name = Common::JString(), Common::nByte type = 0, int peerCount = 0,
                       int roomCount = 0);

    Common::JString getName() const { return mName; }
    Common::nByte getType() const { return mType; }
    int getPeerCount() const { return mPeerCount; }
    int getRoomCount() const { return mRoomCount; }

    // "{name="N", type=T, peerCount=P, roomCount=R}".
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;

private:
    Common::JString mName;
    Common::nByte mType;
    int mPeerCount;
    int mRoomCount;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
