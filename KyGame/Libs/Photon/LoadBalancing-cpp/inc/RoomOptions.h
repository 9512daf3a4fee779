#pragma once
// How a room is created: visibility, whether it is open, the player limit
// (0 none), its custom properties and the names of those the lobby lists,
// the lobby it goes into and the times to live of inactive players and of
// the empty room (sent only above 0). Setters return the options for chaining.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {

class RoomOptions : public Common::Base {
public:
    RoomOptions(bool isVisible = true, bool isOpen = true, Common::nByte maxPlayers = 0,
                const Common::Hashtable& customRoomProperties = Common::Hashtable(),
                const Common::JVector<Common::JString>& propsListedInLobby = Common::JVector<Common::JString>(),
                const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0, int playerTtl = 0,
                int emptyRoomTtl = 0);

    bool getIsVisible() const { return mIsVisible; }
    bool getIsOpen() const { return mIsOpen; }
    Common::nByte getMaxPlayers() const { return mMaxPlayers; }
    const Common::Hashtable& getCustomRoomProperties() const { return mCustomRoomProperties; }
    const Common::JVector<Common::JString>& getPropsListedInLobby() const { return mPropsListedInLobby; }
    const Common::JString& getLobbyName() const { return mLobbyName; }
    Common::nByte getLobbyType() const { return mLobbyType; }
    int getPlayerTtl() const { return mPlayerTtl; }
    int getEmptyRoomTtl() const { return mEmptyRoomTtl; }

    RoomOptions& setMaxPlayers(Common::nByte maxPlayers);
    RoomOptions& setCustomRoomProperties(const Common::Hashtable& properties);
    RoomOptions& setPropsListedInLobby(const Common::JVector<Common::JString>& names);
    RoomOptions& setPlayerTtl(int playerTtl);
    RoomOptions& setEmptyRoomTtl(int emptyRoomTtl);

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;

private:
    bool mIsVisible;
    bool mIsOpen;
    Common::nByte mMaxPlayers;
    Common::Hashtable mCustomRoomProperties;
    Common::JVector<Common::JString> mPropsListedInLobby;
    Common::JString mLobbyName;
    Common::nByte mLobbyType;
    int mPlayerTtl;
    int mEmptyRoomTtl;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
