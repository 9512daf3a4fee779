/*
 * Collects the settings for a room that is to be created; Peer reads them when it builds a create
 * request or a join that may create. The setters return the object itself for chaining and check
 * nothing.
 */
#include "RoomOptions.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

// Values are stored as given and sorted out when sent: a player limit of 0 and times to live of 0
// or less are left out, and the lobby type counts only with a lobby name.
RoomOptions::RoomOptions(bool isVisible, bool isOpen, nByte maxPlayers, const Hashtable& customRoomProperties,
                         const JVector<JString>& propsListedInLobby, const JString& lobbyName, nByte lobbyType,
                         int playerTtl, int emptyRoomTtl)
    : mIsVisible(isVisible),
      mIsOpen(isOpen),
      mMaxPlayers(maxPlayers),
      mCustomRoomProperties(customRoomProperties),
      mPropsListedInLobby(propsListedInLobby),
      mLobbyName(lobbyName),
      mLobbyType(lobbyType),
      mPlayerTtl(playerTtl),
      mEmptyRoomTtl(emptyRoomTtl) {}

RoomOptions& RoomOptions::setMaxPlayers(nByte maxPlayers) {
    mMaxPlayers = maxPlayers;
    return *this;
}

// Replaces the whole table instead of merging into it. Entries whose keys are not strings can be
// stored but are filtered out when sent.
RoomOptions& RoomOptions::setCustomRoomProperties(const Hashtable& properties) {
    mCustomRoomProperties = properties;
    return *this;
}

RoomOptions& RoomOptions::setPropsListedInLobby(const JVector<JString>& names) {
    mPropsListedInLobby = names;
    return *this;
}

RoomOptions& RoomOptions::setPlayerTtl(int playerTtl) {
    mPlayerTtl = playerTtl;
    return *this;
}

RoomOptions& RoomOptions::setEmptyRoomTtl(int emptyRoomTtl) {
    mEmptyRoomTtl = emptyRoomTtl;
    return *this;
}

// Appends to retStr and keeps what it already holds. withTypes affects only the custom properties.
JString& RoomOptions::toString(JString& retStr, bool withTypes) const {
    retStr += JString(u"{isVisible=");
    retStr.append(mIsVisible);
    retStr += JString(u", isOpen=");
    retStr.append(mIsOpen);
    retStr += JString(u", maxPlayers=") + mMaxPlayers;
    retStr += JString(u", customRoomProperties=");
    mCustomRoomProperties.toString(retStr, withTypes);
    retStr += JString(u", propsListedInLobby=");
    mPropsListedInLobby.toString(retStr, false);
    retStr += JString(u", lobbyName=");
    mLobbyName.toString(retStr, false);
    retStr += JString(u", lobbyType") + mLobbyType;
    retStr += JString(u", playerTtl=");
    retStr.append(mPlayerTtl);
    retStr += JString(u", emptyRoomTtl=");
    retStr.append(mEmptyRoomTtl);
    retStr += JString(u"}");
    return retStr;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
