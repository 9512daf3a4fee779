#pragma once
// One answer of a friend search: the user, whether online, and the room the
// friend is in (empty when in none).
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {

class FriendInfo : public Common::Base {
public:
    FriendInfo(const Common::JString& userID = Common::JString(), bool isOnline = false,
               const Common::JString& room = Common::JString());

    Common::JString getUserID() const { return mUserID; }
    bool getIsOnline() const { return mIsOnline; }
    Common::JString getRoom() const { return mRoom; }
    bool getIsInRoom() const { return mRoom.length() > 0; }

    // "{user off}", "{user on, in room R}" or "{user on, not in a room}".
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;

private:
    Common::JString mUserID;
    bool mIsOnline;
    Common::JString mRoom;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
