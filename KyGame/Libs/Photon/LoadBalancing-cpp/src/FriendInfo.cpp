/*
 * Appends a friend's ID and status in braces to the caller's string, without clearing it first.
 */
#include "FriendInfo.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

FriendInfo::FriendInfo(const JString& userID, bool isOnline, const JString& room)
    : mUserID(userID), mIsOnline(isOnline), mRoom(room) {}

JString& FriendInfo::toString(JString& retStr, bool withTypes) const {
    (void)withTypes;
    retStr += JString(u"{") + mUserID + u" ";
    // The room name is shown only for an online friend in a room; offline wins over any room held.
    if (!mIsOnline) retStr += JString(u"off");
    else retStr += getIsInRoom() ? JString(u"on, in room ") + mRoom : JString(u"on, not in a room");
    retStr += JString(u"}");
    return retStr;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
