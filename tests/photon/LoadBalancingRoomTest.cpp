// Players and rooms of the load-balancing client: what their property
// hashtables set, what the local player sends, the master client, ownership
// of the listed players, copies, text forms; and a listener with only the
// operations it must implement.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Client.h"
#include "LoadBalancingClientSupport.h"
#include "Listener.h"
#include "MutablePlayer.h"
#include "MutablePlayerFactory.h"
#include "MutableRoom.h"
#include "MutableRoomFactory.h"
#include "PhotonTestSupport.h"

namespace LoadBalancingRoomTests {

using namespace ExitGames::Common;
using namespace ExitGames::LoadBalancing;
using PhotonTest::u8;

// Keeps what the local player asks it to send.
LoadBalancingTest::RecordingListener& lbRoomListener() {
    // A function-local static is built at the first call and shared by the clients of all tests
    // here. It outlives each of them, but what it records mixes between tests, so the tests read
    // the client's own list instead.
    static LoadBalancingTest::RecordingListener listener;
    return listener;
}

// Stands in for a connected client: the override catches what a local player would send, so no
// server is needed. With inRoom false it refuses and records nothing.
struct LbRoomClient : Client {
    LbRoomClient() : Client(lbRoomListener(), JString(), JString()) {}
    std::vector<std::pair<int, std::string>> sent;
    bool inRoom = true;
    bool opSetPlayerProperties(int number, const Hashtable& properties) override {
        if (!inRoom) return false;
        // The table is turned into text at once, so later changes to the player's properties
        // cannot alter what was recorded.
        sent.emplace_back(number, u8(properties.toString()));
        return true;
    }
};

// Builds a table in one expression. Keys and values are both Objects, so a test can mix byte, int
// and string keys, which the players and rooms treat differently.
Hashtable lbProps(std::initializer_list<std::pair<Object, Object>> entries) {
    Hashtable h;
    for (const auto& e : entries) h.put(e.first, e.second);
    return h;
}

Object lbKey(const char* name) { return makeStringKeyObject(name); }

// Counts live players through their destructor.
int gLbLivePlayers = 0;
// The count rises only in this constructor and falls in the destructor. Don't copy these players:
// an implicit copy would lower the count at its end without having raised it.
struct LbCountedPlayer : Player {
    LbCountedPlayer(int n, const MutableRoom* room) : Player(n, Hashtable(), room) { ++gLbLivePlayers; }
    ~LbCountedPlayer() override { --gLbLivePlayers; }
};
struct LbCountingRoom : MutableRoom {
    LbCountingRoom() : MutableRoom(JString("r"), Hashtable(), nullptr, JVector<JString>(), 0, 0) {}
    // The players are removed while the object is still an LbCountingRoom. Once the base
    // destructor runs, virtual calls no longer reach this class's overrides.
    ~LbCountingRoom() override { removeAllPlayers(); }
    Player* createPlayer(int number, const Hashtable&) const override {
        // Allocated through MemoryManagement, not plain new, because the room and not the test
        // destroys the player.
        return ExitGames::Common::MemoryManagement::allocateObject<LbCountedPlayer>(number, this);
    }
};

}  // namespace LoadBalancingRoomTests

using namespace LoadBalancingRoomTests;

TEST(LoadBalancingPlayer, PropertiesSetNameFlagAndCustomKeys) {
    // Byte key 255 is the name and byte key 254 the inactive flag, while string keys become custom
    // properties. The null value of "gone" is not stored, and the int key 255 differs from the
    // byte key by type, so it neither replaces the name nor counts as custom.
    const Player p(4, lbProps({{makeByteKeyObject(255), makeStringObject("ann")},
                               {makeByteKeyObject(254), ValueObject<bool>(true)},
                               {lbKey("k"), makeIntObject(1)},
                               {lbKey("gone"), Object()},
                               {KeyObject<int>(255), makeStringObject("not the name")}}),
                   nullptr);
    EXPECT_EQ(u8(p.getName()), "ann");
    EXPECT_TRUE(p.getIsInactive());
    EXPECT_EQ(u8(p.getCustomProperties().toString()), "{\"k\"=1}");
    // The first argument decides whether the custom properties are shown. With it false, setting
    // the second gives the same text as no arguments at all.
    EXPECT_EQ(u8(p.toString(true, false)), "4={num: 4 name: ann props: {\"k\"=1}}");
    EXPECT_EQ(u8(p.toString(false, true)), "4={num: 4 name: ann}");
    EXPECT_EQ(u8(p.toString()), "4={num: 4 name: ann}");

    // A copy that is not const, so that the lines below can change it without touching p.
    Player q(p);
    EXPECT_TRUE(q.getIsInactive());
    EXPECT_EQ(q.getCustomProperties(), p.getCustomProperties());
    // An int under 255 is not a name: the name becomes empty.
    q.cacheProperties(lbProps({{makeByteKeyObject(255), makeIntObject(3)}, {makeByteKeyObject(254), makeIntObject(1)}}));
    EXPECT_EQ(u8(q.getName()), "");
    // The value's type counts here too: an int 1 is not read as true, and the flag falls from true
    // to false.
    EXPECT_FALSE(q.getIsInactive());
}

TEST(LoadBalancingPlayer, TheLocalPlayerSendsOnlyChanges) {
    LbRoomClient client;
    MutablePlayer me(2, lbProps({{makeByteKeyObject(255), makeStringObject("me")}, {lbKey("a"), makeIntObject(1)}}),
                     nullptr, &client);
    // The first four calls change nothing: an equal name, an equal value, a table with no string
    // key and the removal of a key that is not there. None of them may reach the client.
    me.setName(JString("me"));
    me.updateCustomProperties(lbProps({{lbKey("a"), makeIntObject(1)}}));       // its own value
    me.updateCustomProperties(lbProps({{makeByteKeyObject(9), makeIntObject(1)}}));  // no string key
    me.updateCustomProperties(lbProps({{lbKey("missing"), Object()}}));          // null for a missing key
    EXPECT_TRUE(client.sent.empty());

    me.setName(JString("you"));
    // For a key that exists, a null value in an update means removal. It is sent as "a"=NULL so
    // that the receivers can remove it too, while the byte key 9 is filtered out of what goes out.
    me.updateCustomProperties(lbProps({{lbKey("a"), Object()}, {makeByteKeyObject(9), makeIntObject(1)}}));
    // A put drops null values before sending, so only "b" travels and "c" leaves no trace.
    me.putCustomProperties(lbProps({{lbKey("b"), makeIntObject(2)}, {lbKey("c"), Object()}}));
    me.putCustomProperties(lbProps({{lbKey("b"), Object()}}));  // never removes
    // Four calls give three sends, as the last put has nothing left after its null is dropped. The
    // order matters in the comparison, and the name travels as property 255 of player 2.
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "{255=\"you\"}"}, {2, "{\"a\"=NULL}"}, {2, "{\"b\"=2}"}};
    EXPECT_EQ(client.sent, expected);
    // The local table follows the sends: {a=1} loses a, gains b=2, and the put with a null leaves
    // b in place.
    EXPECT_EQ(u8(me.getCustomProperties().toString()), "{\"b\"=2}");

    // Outside a room the change stays local.
    client.inRoom = false;
    // The client now returns false, yet the new name is kept: a refused send does not undo the
    // local change.
    me.setName(JString("solo"));
    EXPECT_EQ(u8(me.getName()), "solo");

    const MutablePlayer copy(me);
    // The copy points at the same client; the client itself is not copied.
    EXPECT_EQ(copy.getClient(), &client);
    EXPECT_EQ(u8(copy.getName()), "solo");
    MutablePlayerFactory factory;
    // What the factory creates belongs to the caller and goes back through the factory's destroy,
    // which also accepts null.
    MutablePlayer* made = factory.create(3, Hashtable(), nullptr, &client);
    // This flag lets code that holds a plain Player pointer learn whether a cast to MutablePlayer
    // is valid.
    EXPECT_TRUE(made->getIsMutable());
    factory.destroy(made);
    factory.destroy(nullptr);
}

TEST(LoadBalancingRoom, PropertiesOfTheLobbysRoom) {
    // Rooms read the same byte keys differently from players: 255 is the player limit, 252 the
    // player count and 253 the open flag.
    Room r(JString("r"), lbProps({{makeByteKeyObject(255), ValueObject<nByte>(8)},
                                  {makeByteKeyObject(252), ValueObject<nByte>(3)},
                                  {makeByteKeyObject(253), ValueObject<bool>(false)},
                                  {lbKey("k"), makeIntObject(1)}}));
    EXPECT_EQ(r.getMaxPlayers(), 8);
    EXPECT_EQ(r.getPlayerCount(), 3);
    EXPECT_FALSE(r.getIsOpen());
    EXPECT_EQ(u8(r.toString(false, true)), "r={r pl: 3 max: 8 open: false props:{\"k\"=1}}");
    // An int under 255 is no limit; a missing key leaves the field alone.
    r.cacheProperties(lbProps({{makeByteKeyObject(255), makeIntObject(5)}, {lbKey("k"), Object()}}));
    // The limit falls from 8 to 0 instead of becoming 5, since the value has to be an nByte.
    EXPECT_EQ(r.getMaxPlayers(), 0);
    EXPECT_EQ(r.getPlayerCount(), 3);
    // A null value for a known custom key removes it, which leaves the table empty.
    EXPECT_EQ(r.getCustomProperties().getSize(), 0u);
}

TEST(LoadBalancingRoom, MasterClientCountAndPlayerList) {
    LbRoomClient client;
    MutablePlayerFactory factory;
    MutableRoomFactory rooms;
    // The count of 9 under key 252 is chosen to differ from the number of players added below, so
    // that the two counts can be told apart.
    MutableRoom* room = rooms.create(JString("r"), lbProps({{makeByteKeyObject(252), ValueObject<nByte>(9)},
                                                            {makeByteKeyObject(254), ValueObject<bool>(false)}}),
                                     &client, JVector<JString>(), 0, 0);
    // For a room, byte key 254 is the visible flag; for a player it was the inactive flag.
    EXPECT_FALSE(room->getIsVisible());
    MutablePlayer* me = factory.create(5, Hashtable(), room, &client);
    room->addLocalPlayer(*me);
    // The only player in the list is the master client.
    EXPECT_EQ(room->getMasterClientID(), 5);
    room->addPlayer(7, Hashtable());
    room->addPlayer(3, lbProps({{lbKey("a"), makeIntObject(1)}}));
    // Of players 5, 7 and 3 the lowest number is the master client, not the one who entered first.
    EXPECT_EQ(room->getMasterClientID(), 3);
    EXPECT_EQ(room->getPlayerCount(), 3) << "the list's size, not key 252";

    ASSERT_TRUE(room->setPlayerInactive(3, true));
    // Number 3 is already listed, so this updates the player instead of adding a second one: "b"
    // is merged beside "a", and the inactive flag set just above is cleared.
    room->addOrUpdatePlayer(3, lbProps({{lbKey("b"), makeIntObject(2)}}));
    const Player* three = room->getPlayerForNumber(3);
    // An assertion, because the next lines dereference the pointer.
    ASSERT_NE(three, nullptr);
    EXPECT_FALSE(three->getIsInactive());
    EXPECT_EQ(u8(three->getCustomProperties().toString()), "{\"a\"=1, \"b\"=2}");
    // A number that is not in the list changes nothing and returns false.
    EXPECT_FALSE(room->setPlayerInactive(42, true));

    // The text shows the count the room properties gave.
    EXPECT_EQ(u8(room->toString(false, false, true)),
              "r={masterClient: 3 r pl: 9 max: 0 open: true visible: false players: 5={num: 5 name: }, "
              "7={num: 7 name: }, 3={num: 3 name: }}");

    EXPECT_FALSE(room->removePlayer(42));
    EXPECT_TRUE(room->removePlayer(3));
    // When the master client leaves, the lowest number still listed takes over: of 5 and 7, that
    // is 5.
    EXPECT_EQ(room->getMasterClientID(), 5);
    EXPECT_TRUE(room->removeAllPlayers());
    EXPECT_EQ(room->getPlayerCount(), 0);
    // The local player is the client's: still alive, and can go back in.
    room->addLocalPlayer(*me);
    EXPECT_TRUE(room->removePlayer(5));
    // A room without players has master client 0.
    EXPECT_EQ(room->getMasterClientID(), 0);
    EXPECT_EQ(me->getNumber(), 5);
    // The test created both objects, so it gives both back. Taking the player out of the room did
    // not free it.
    rooms.destroy(room);
    factory.destroy(me);
}

TEST(LoadBalancingRoom, AnAssignedRoomOwnsItsOwnCopies) {
    LbRoomClient client;
    // This player is on the stack, so a room that tried to free it would fail the test.
    MutablePlayer me(1, Hashtable(), nullptr, &client);
    JVector<JString> listed;
    listed.addElement(JString("k"));
    {
        MutableRoom source(JString("s"), Hashtable(), &client, listed, 5, 6);
        source.addLocalPlayer(me);
        source.addPlayer(2, lbProps({{lbKey("x"), makeIntObject(1)}}));
        // The target starts with a null client, zero times and an empty list, so each value
        // checked below can only have come from the assignment.
        MutableRoom target(JString("t"), Hashtable(), nullptr, JVector<JString>(), 0, 0);
        target.addPlayer(9, Hashtable());  // replaced (and destroyed) by the assignment
        target = source;
        {
            // The copy dies before the target is examined. If it shared players with the source,
            // its end would leave the source with freed ones.
            const MutableRoom copy(source);
            EXPECT_EQ(copy.getPlayerCount(), 2);
        }
        ASSERT_EQ(target.getPlayerCount(), 2);
        // The source lists the client's own player itself, but the target gets a copy of it.
        EXPECT_NE(target.getPlayers()[0], &me);
        // The copy must stay a MutablePlayer. The cast on the next line relies on this.
        EXPECT_TRUE(target.getPlayers()[0]->getIsMutable());
        EXPECT_EQ(static_cast<const MutablePlayer*>(target.getPlayers()[0])->getClient(), &client);
        EXPECT_NE(target.getPlayers()[1], source.getPlayers()[1]);
        // A copied player has to point back at the room that now lists it; with the source's
        // pointer it would refer to the wrong room.
        EXPECT_EQ(target.getPlayers()[1]->getRoom(), &target);
        EXPECT_EQ(target.getPlayerTtl(), 5);
        EXPECT_EQ(target.getEmptyRoomTtl(), 6);
        EXPECT_EQ(target.getMasterClientID(), 1);
        // The local player's number is taken over with the list, so the target still knows which
        // entry is the local one.
        EXPECT_EQ(target.getLocalPlayerNumber(), 1);
        EXPECT_EQ(target.getPropsListedInLobby().getSize(), 1u);
    }
    // Both rooms are gone; the client's own player was never theirs.
    EXPECT_EQ(me.getNumber(), 1);

    // A room frees the players it made, and only those.
    {
        // addPlayer obtains its players through the createPlayer override, which is how they come
        // to be counted.
        LbCountingRoom counting;
        counting.addPlayer(1, Hashtable());
        counting.addPlayer(2, Hashtable());
        EXPECT_EQ(gLbLivePlayers, 2);
        counting.removePlayer(1);
        // Removal frees the player at once, 2 to 1, without waiting for the room's end.
        EXPECT_EQ(gLbLivePlayers, 1);
    }
    EXPECT_EQ(gLbLivePlayers, 0);
}

namespace LoadBalancingRoomTests {
// Only what a listener must implement.
struct LbMinimalListener : Listener {
    // Each override only adds one, so the total shows whether a call reached an override or a
    // default.
    int calls = 0;
    void onLogLine(int, const JString&) override { ++calls; }
    void onConnectionError(int) override { ++calls; }
    void onClientError(int) override { ++calls; }
    void onWarning(int) override { ++calls; }
    void onServerError(int) override { ++calls; }
    void onPlayerJoined(int, const JVector<int>&, const Player*) override { ++calls; }
    void onPlayerLeft(int, bool) override { ++calls; }
    void onCustomEvent(int, nByte, const Object&) override { ++calls; }
    void onConnectResult(int, const JString&) override { ++calls; }
    void onDisconnectResult() override { ++calls; }
    void onCreateRoomResult(int, const Hashtable&, const Hashtable&, int, const JString&) override { ++calls; }
    void onJoinOrCreateRoomResult(int, const Hashtable&, const Hashtable&, int, const JString&) override { ++calls; }
    void onJoinRoomResult(int, const Hashtable&, const Hashtable&, int, const JString&) override { ++calls; }
    void onJoinRandomRoomResult(int, const Hashtable&, const Hashtable&, int, const JString&) override { ++calls; }
    void onLeaveRoomResult(int, const JString&) override { ++calls; }
    void onJoinLobbyResult() override { ++calls; }
    void onLeaveLobbyResult() override { ++calls; }
};
}  // namespace LoadBalancingRoomTests

TEST(LoadBalancingListener, OnlyThePureOperationsAreNeeded) {
    // Creating the object is itself a check: if Listener gains another pure operation, this line
    // no longer compiles.
    LbMinimalListener l;
    // The calls go through the base reference, as a caller that knows only the Listener interface
    // would make them.
    Listener& base = l;
    base.onPlayerJoined(1, JVector<int>(), nullptr);
    base.onConnectResult(0, JString());
    // The defaults do nothing.
    base.onFindFriendsResult();
    base.onLobbyStatsResult(JVector<LobbyStatsResponse>());
    base.onWebRpcResult(0, JString(), JString(), 0, Dictionary<Object, Object>());
    base.onRoomListChanged();
    base.onRoomPropertiesChanged(Hashtable());
    base.onPlayerPropertiesChanged(1, Hashtable());
    base.onAppStatsChanged();
    base.onLobbyStatsChanged(JVector<LobbyStatsResponse>());
    base.onCacheSliceIndexChanged(3);
    // A null pointer is passed here, so the default must not dereference its argument.
    base.onCustomAuthenticationStep(nullptr);
    base.onRegionListReceived(JVector<JString>(), JVector<JString>());
    base.onSecretReceived(JString("s"));
    // Two is the count from the first two calls. A default that passed its call on to a required
    // operation would raise it.
    EXPECT_EQ(l.calls, 2);
}
