/*
 * Holds one lobby's name, type and its player and room counts, and prints them in that order.
 */
#include "LobbyStatsResponse.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

LobbyStatsResponse::LobbyStatsResponse(const JString& name, nByte type, int peerCount, int roomCount)
    : mName(name), mType(type), mPeerCount(peerCount), mRoomCount(roomCount) {}

JString& LobbyStatsResponse::toString(JString& retStr, bool withTypes) const {
    (void)withTypes;
    // Everything is appended piece by piece to the caller's string, so text already in it stays in
    // front.
    retStr += JString(u"{name=");
    mName.toString(retStr, false);
    retStr += JString(u", type=") + mType + u", peerCount=";
    retStr.append(mPeerCount);
    retStr += JString(u", roomCount=");
    retStr.append(mRoomCount);
    retStr += JString(u"}");
    return retStr;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
