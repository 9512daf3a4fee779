#pragma once
// The room the client is in: the lobby's view of it plus the visibility
// flag, the listed players with the master client (the lowest actor number,
// 0 when none), the names the lobby lists, the times to live and the link to
// the client. The room owns every listed player except the local one that
// the client added (the client owns that one); an assigned room owns all its
// copies.
#include "Player.h"
#include "Room.h"

namespace ExitGames {
namespace LoadBalancing {

class Client;

class MutableRoom : public Room {
public:
    MutableRoom(const Common::JString& name, const Common::Hashtable& properties, Client* client,
                const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl);
    MutableRoom(const MutableRoom& other);
    ~MutableRoom() override;

    MutableRoom& operator=(const MutableRoom& other);
    Room& operator=(const Room& other) override;
    // The size of the player list.
    Common::nByte getPlayerCount() const override;
    bool getIsMutable() const override { return true; }
    // From a mutable source also its own copies of the players.
    Room& assign(const Room& other) override;
    void cacheProperties(const Common::Hashtable& properties) override;
    Common::JString payloadToString(bool withTypes, bool withCustomProperties) const override;
    using Room::toString;
    virtual Common::JString toString(bool withTypes, bool withCustomProperties, bool withPlayers) const;
    virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties, bool withPlayers) const;
    virtual Player* createPlayer(int number, const Common::Hashtable& properties) const;
    virtual void destroyPlayer(const Player* player) const;

    bool getIsVisible() const { return mIsVisible; }
    const Common::JVector<Player*>& getPlayers() const { return mPlayers; }
    const Player* getPlayerForNumber(int number) const;
    int getMasterClientID() const { return mMasterClientID; }
    const Common::JVector<Common::JString>& getPropsListedInLobby() const { return mPropsListedInLobby; }
    int getPlayerTtl() const { return mPlayerTtl; }
    int getEmptyRoomTtl() const { return mEmptyRoomTtl; }
    int getLocalPlayerNumber() const { return mLocalPlayerNumber; }
    Client* getClient() const { return mpClient; }

    void addLocalPlayer(Player& player);
    void addPlayer(Player& player);
    void addPlayer(int number, const Common::Hashtable& properties);
    void addOrUpdatePlayer(int number, const Common::Hashtable& properties);
    bool setPlayerInactive(int number, bool inactive);
    void updatePlayerProperties(int number, const Common::Hashtable& properties);
    bool removePlayer(int number);
    bool removeAllPlayers();

private:
    Player* findPlayer(int number) const;
    bool ownsPlayer(const Player& player) const;
    void destroyListedPlayers();

    Client* mpClient;
    bool mIsVisible;
    Common::JVector<Player*> mPlayers;
    int mMasterClientID;
    Common::JVector<Common::JString> mPropsListedInLobby;
    int mLocalPlayerNumber;
    bool mOwnsLocalPlayer;  // the local player is a copy of this room's own
    int mPlayerTtl;
    int mEmptyRoomTtl;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
