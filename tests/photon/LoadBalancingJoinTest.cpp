// The load-balancing client's room operations: what each request sends and
// caches, the repeated request on the game server, the answers on either
// server with their error roads, and leaving; driven through a recording peer.
#include <gtest/gtest.h>

#include <functional>

#include "LoadBalancingClientSupport.h"
#include "MutablePlayer.h"
#include "MutableRoom.h"
#include "PhotonTestSupport.h"

namespace {

using namespace ExitGames;
using namespace ExitGames::Common;
using LoadBalancing::AuthenticationValues;
using LoadBalancing::RoomOptions;
using LoadBalancingTest::RecordingClient;
using LoadBalancingTest::RecordingListener;
using Photon::OperationRequest;
using Photon::OperationResponse;

// Gives null for a key that was not sent, which lets a test tell an absent parameter from an empty
// one.
const Object* joinParameter(const OperationRequest& r, nByte key) { return r.getParameters().getValue(key); }

// An absent parameter becomes an empty table, so a contains check on it is false rather than a
// crash. A test that has to know whether the parameter was sent must look at the pointer itself.
Hashtable joinTable(const Object* o) { return o ? ValueObject<Hashtable>(*o).getDataCopy() : Hashtable(); }

// Absent and empty text both come back as "", so this can't show that a name was left out;
// joinParameter can.
std::string joinText(const Object* o) { return o ? ValueObject<JString>(*o).getDataCopy().toUTF8().cstr() : ""; }

std::vector<std::string> joinTexts(const Object* o) {
    std::vector<std::string> v;
    const ValueObject<JString*> a(o ? *o : Object());
    // The address is tested before the size, so a missing value, wrapped as a null Object, yields
    // an empty list.
    for (int i = 0; a.getDataAddress() && i < a.getSize(); ++i) v.push_back(a.getDataAddress()[i].toUTF8().cstr());
    return v;
}

// A client in the master's lobby with a secret and the name "nick".
struct LobbyClient {
    RecordingListener listener;
    RecordingClient client{listener};
    LobbyClient() {
        client.setDebugOutputLevel(DebugLevel::ALL);
        AuthenticationValues values;
        values.setSecret(JString(u"secret"));
        EXPECT_TRUE(client.connect(values, JString(u"nick"), JString(u"127.0.0.1"), 1));
        client.setState(9);
    }
    // Needs at least one recorded request, since back() on an empty container is undefined.
    // Connecting records none, so a test has to make an accepted call first.
    const OperationRequest& last() { return client.peer().requests.back(); }
    // Answers the master's request with the game server and walks there,
    // up to the repeated request (state 14).
    void toGameServer(nByte operation, const char* roomName) {
        // The answer must bear the code of the request that is waiting. A null roomName leaves 255
        // out, and the client then goes on with the name it asked for.
        OperationResponse granted(operation, 0);
        if (roomName) granted.addParameter(255, makeStringObject(roomName));
        granted.addParameter(230, makeStringObject("127.0.0.1:5056"));
        client.onOperationResponse(granted);
        EXPECT_EQ(client.getState(), 10);
        // The test feeds in the connection's status changes itself: 1025 reports the disconnect
        // from the master, upon which the client connects to the address it was granted, and 1024
        // lets it send operation 230.
        client.onStatusChanged(1025);
        EXPECT_EQ(client.peer().connects.back(), "127.0.0.1:5056");
        EXPECT_EQ(client.getState(), 11);
        client.onStatusChanged(1024);
        EXPECT_EQ(client.getState(), 12);
        EXPECT_EQ(last().getOperationCode(), 230);
        // Success here moves the client to state 14, by which time the room request has been sent
        // a second time. After this call last() is therefore that repeated request and no longer
        // operation 230.
        client.onOperationResponse(OperationResponse(230, 0));
        EXPECT_EQ(client.getState(), 14);
    }
    // The game server's answer: actor number, room properties, players.
    void joined(nByte operation, int actor, const Hashtable& room, const Hashtable& players) {
        // Expects state 14, or 15 for an answer repeated inside the room. Here 254 is the local
        // player's own number, and both tables are sent even when they are empty.
        OperationResponse r(operation, 0);
        r.addParameter(254, makeIntObject(actor));
        r.addParameter(248, ValueObject<Hashtable>(room));
        r.addParameter(249, ValueObject<Hashtable>(players));
        client.onOperationResponse(r);
    }
    // Back on the master after the game server: the result of the return.
    void backOnMaster() {
        // Must start from state 18, where the client waits to be cut off from the game server. It
        // then runs through 19, 20 and 21 to 9, and the result held back for the listener is
        // delivered on the way.
        client.onStatusChanged(1025);
        EXPECT_EQ(client.getState(), 19);
        client.onStatusChanged(1024);
        EXPECT_EQ(client.getState(), 20);
        client.onOperationResponse(OperationResponse(230, 0));
        EXPECT_EQ(client.getState(), 21);
        // The client joins the lobby again by itself; the answer to that request brings it to
        // state 9, where room requests are accepted again.
        EXPECT_EQ(last().getOperationCode(), 229);
        client.onOperationResponse(OperationResponse(229, 0));
        EXPECT_EQ(client.getState(), 9);
    }
};

// Without a key the table holds the name alone, under byte key 255. With one it also gets a custom
// property, which is the part a listener may hear.
Hashtable joinPlayer(const char* name, const char* key = nullptr, int value = 0) {
    Hashtable h;
    h.put(makeByteKeyObject(255), makeStringObject(name));
    if (key) h.put(makeStringKeyObject(key), makeIntObject(value));
    return h;
}

TEST(LoadBalancingJoin, RefusedRequestsSendNothing) {
    struct Case {
        const char* what;
        int state;
        std::function<bool(RecordingClient&)> call;
        // A null line means that logging is not checked for the case, not that nothing may be
        // logged.
        const char* line;  // part of the logged reason; null for none
    } cases[] = {
        {"join without a name", 9, [](RecordingClient& c) { return c.opJoinRoom(JString()); }, nullptr},
        {"join-or-create without a name", 9, [](RecordingClient& c) { return c.opJoinOrCreateRoom(JString()); }, nullptr},
        {"create in a room", 15, [](RecordingClient& c) { return c.opCreateRoom(JString(u"r")); }, "already in a gameroom"},
        {"join in a room", 15, [](RecordingClient& c) { return c.opJoinRoom(JString(u"r")); }, "already in a gameroom"},
        {"join-or-create in a room", 15, [](RecordingClient& c) { return c.opJoinOrCreateRoom(JString(u"r")); },
         "already in a gameroom"},
        {"join random in a room", 15, [](RecordingClient& c) { return c.opJoinRandomRoom(); }, "already in a gameroom"},
        {"leave outside a room", 9, [](RecordingClient& c) { return c.opLeaveRoom(); }, "no gameroom is currently joined"},
        {"leave as inactive outside a room", 14, [](RecordingClient& c) { return c.opLeaveRoom(true); },
         "no gameroom is currently joined"},
    };
    for (const Case& k : cases) {
        LobbyClient l;
        // Replaces the state 9 left by the constructor. The leave case in state 14 shows that
        // being on the game server does not count as being in the room until the answer has come.
        l.client.setState(k.state);
        const size_t linesBefore = l.listener.lines.size();
        EXPECT_FALSE(k.call(l.client)) << k.what;
        EXPECT_TRUE(l.client.peer().requests.empty()) << k.what;
        EXPECT_EQ(l.client.peer().disconnects, 0) << k.what;
        // The empty request list alone would not prove the refusal of a leave as inactive, because
        // an accepted one sends no request either. The unchanged state does.
        EXPECT_EQ(l.client.getState(), k.state) << k.what;
        if (k.line) {
            ASSERT_GT(l.listener.lines.size(), linesBefore) << k.what;
            EXPECT_NE(l.listener.lines.back().find(k.line), std::string::npos) << l.listener.lines.back();
        }
    }
}

TEST(LoadBalancingJoin, ACreateSendsItsPropertiesOnlyOnTheGameServer) {
    LobbyClient l;
    Hashtable custom;
    custom.put(makeStringKeyObject("Private"), makeIntObject(0));
    custom.put(makeStringKeyObject("Difficulty"), makeIntObject(2));
    JVector<JString> listed;
    listed.addElement(JString(u"Private"));
    listed.addElement(JString(u"Difficulty"));
    // The values traced below are the 8, which is sent as byte key 255, the two listed names, sent
    // as byte key 250, and the lobby name, sent as parameter 213.
    const RoomOptions options(true, true, 8, custom, listed, JString(u"lobby"), 2, 0, 0);
    // The empty name is accepted for a create, unlike for a join: parameter 255 is left out and
    // the server picks the name.
    ASSERT_TRUE(l.client.opCreateRoom(JString(), options));
    {
        const OperationRequest& r = l.last();
        EXPECT_EQ(r.getOperationCode(), 227);
        EXPECT_EQ(joinParameter(r, 255), nullptr);
        // On the master the custom properties and the list of names are held back, while the lobby
        // and the player's name are already sent. The client has to keep the options itself for
        // the second request.
        const Hashtable room = joinTable(joinParameter(r, 248));
        EXPECT_FALSE(room.contains(makeStringKeyObject("Private")));
        EXPECT_TRUE(joinTexts(room.getValue(makeByteKeyObject(250))).empty());
        EXPECT_EQ(joinText(joinParameter(r, 213)), "lobby");
        EXPECT_EQ(joinText(joinTable(joinParameter(r, 249)).getValue(makeByteKeyObject(255))), "nick");
    }
    // The server names the room; the repeated request carries the options
    // rebuilt from the room, with the default lobby.
    l.toGameServer(227, "room-1");
    {
        const OperationRequest& r = l.last();
        EXPECT_EQ(r.getOperationCode(), 227);
        EXPECT_EQ(joinText(joinParameter(r, 255)), "room-1");
        // Now the properties go out in full: "Difficulty" with 2, both listed names in their
        // order, and 8 as the maximum of players, under the name the master granted.
        const Hashtable room = joinTable(joinParameter(r, 248));
        EXPECT_EQ(ValueObject<int>(*room.getValue(makeStringKeyObject("Difficulty"))).getDataCopy(), 2);
        EXPECT_EQ(joinTexts(room.getValue(makeByteKeyObject(250))), std::vector<std::string>({"Private", "Difficulty"}));
        EXPECT_EQ(ValueObject<nByte>(*room.getValue(makeByteKeyObject(255))).getDataCopy(), 8);
        EXPECT_EQ(joinParameter(r, 213), nullptr);
        EXPECT_EQ(joinParameter(r, 212), nullptr);
        EXPECT_EQ(joinText(joinTable(joinParameter(r, 249)).getValue(makeByteKeyObject(255))), "nick");
    }
    // The master's grant is not a result for the listener. It hears of the create once, when the
    // game server has answered.
    EXPECT_TRUE(l.listener.calls.empty());

    // The answer: the listener hears only string keys without nulls; the
    // room and its players keep the byte keys.
    Hashtable room = custom;
    room.put(makeByteKeyObject(255), ValueObject<nByte>(8));
    room.put(makeByteKeyObject(253), ValueObject<bool>(false));
    room.put(makeStringKeyObject("Gone"), Object());
    Hashtable me = joinPlayer("nick", "Colour", 3);
    me.put(makeStringKeyObject("Gone"), Object());
    Hashtable players;
    // Players are keyed by int actor number. Number 1 matches the actor passed to joined below, so
    // this entry describes the local player, and number 4 is somebody else.
    players.put(KeyObject<int>(1), ValueObject<Hashtable>(me));
    players.put(KeyObject<int>(4), ValueObject<Hashtable>(joinPlayer("other", "Colour", 5)));
    l.joined(227, 1, room, players);
    EXPECT_EQ(l.client.getState(), 15);
    // The recorded text is the call, the code and the message. The message is empty on success,
    // hence the trailing space.
    ASSERT_EQ(l.listener.calls, std::vector<std::string>({"create 0 "}));
    EXPECT_EQ(l.listener.joinActor, 1);
    EXPECT_EQ(l.listener.joinRoomProperties(), custom);
    ASSERT_EQ(l.listener.joinPlayerProperties().getSize(), 2u);
    // Both players must come out with "Colour" as their single key: the name under byte key 255 is
    // filtered for each, and the null "Gone" for the first. The checks hold in whatever order the
    // two are listed.
    for (unsigned i = 0; i < 2; ++i) {
        const Hashtable p = joinTable(&l.listener.joinPlayerProperties().getValueAt(i));
        ASSERT_EQ(p.getSize(), 1u);
        EXPECT_EQ(joinText(&p.getKeyAt(0)), "Colour");
    }
    const LoadBalancing::MutableRoom& current = *l.client.getCurrentRoom();
    EXPECT_EQ(PhotonTest::u8(current.getName()), "room-1");
    EXPECT_EQ(current.getMaxPlayers(), 8);
    // The room took its closed state from byte key 253 of the answer, which the listener's table
    // does not contain.
    EXPECT_FALSE(current.getIsOpen());
    EXPECT_EQ(current.getPlayers().getSize(), 2u);
    EXPECT_EQ(PhotonTest::u8(current.getPlayerForNumber(4)->getName()), "other");
    EXPECT_EQ(l.client.getLocalPlayer().getNumber(), 1);
    // The room must hold the client's own player object under number 1, not a second one built
    // from the answer's list.
    EXPECT_EQ(current.getPlayerForNumber(1), &l.client.getLocalPlayer());
    EXPECT_EQ(PhotonTest::u8(l.client.getLocalPlayer().getName()), "nick");
}

TEST(LoadBalancingJoin, TheSecondLegRepeatsEachRequest) {
    // The operation may differ between the two servers, so a case names both. The result is named
    // after the call the user made: a random join goes out as 226 on the game server and is still
    // reported as joinRandom.
    struct Case {
        const char* what;
        std::function<bool(RecordingClient&)> call;
        nByte masterOperation;
        const char* grantedName;  // the master's answer's 255
        nByte gameOperation;
        const char* sentName;
        // An int rather than a byte, so that -1 can stand for an absent key.
        int joinMode;  // key 215 on the game server, -1 absent
        const char* result;
    } cases[] = {
        {"join random becomes a plain join of the room named",
         [](RecordingClient& c) { return c.opJoinRandomRoom(Hashtable(), 4); }, 225, "room-7", 226, "room-7", -1,
         "joinRandom 0 "},
        {"join", [](RecordingClient& c) { return c.opJoinRoom(JString(u"r")); }, 226, nullptr, 226, "r", -1, "join 0 "},
        {"rejoin as an actor", [](RecordingClient& c) { return c.opJoinRoom(JString(u"r"), 3); }, 226, nullptr, 226, "r",
         3, "join 0 "},
        {"join or create", [](RecordingClient& c) { return c.opJoinOrCreateRoom(JString(u"r")); }, 226, nullptr, 226,
         "r", 1, "joinOrCreate 0 "},
        {"create keeps its name when the master names none",
         [](RecordingClient& c) { return c.opCreateRoom(JString(u"mine")); }, 227, nullptr, 227, "mine", -1,
         "create 0 "},
    };
    for (const Case& k : cases) {
        LobbyClient l;
        ASSERT_TRUE(k.call(l.client)) << k.what;
        EXPECT_EQ(l.last().getOperationCode(), k.masterOperation) << k.what;
        // With a null grantedName the name in the repeated request must come from the client's
        // memory, as "r" and "mine" do. For the random join, which had no name, it is the master's
        // "room-7".
        l.toGameServer(k.masterOperation, k.grantedName);
        const OperationRequest& r = l.last();
        EXPECT_EQ(r.getOperationCode(), k.gameOperation) << k.what;
        EXPECT_EQ(joinText(joinParameter(r, 255)), k.sentName) << k.what;
        const Object* mode = joinParameter(r, 215);
        // Both branches of the conditional meet as int, so an absent mode compares as -1 and is
        // not mistaken for a byte value.
        EXPECT_EQ(mode ? ValueObject<nByte>(*mode).getDataCopy() : -1, k.joinMode) << k.what;
        // Must answer with the game server's operation, which for the random join is 226 and not
        // the 225 sent to the master. Empty tables are enough to enter the room.
        l.joined(k.gameOperation, 2, Hashtable(), Hashtable());
        EXPECT_EQ(l.listener.calls, std::vector<std::string>({k.result})) << k.what;
        EXPECT_EQ(l.client.getState(), 15) << k.what;
    }
}

TEST(LoadBalancingJoin, ErrorsOnTheMasterAreReportedAtOnce) {
    struct Case {
        // Join and join-or-create share code 226, so the operation alone can't tell the listener
        // which of the two calls was refused.
        nByte operation;
        std::function<bool(RecordingClient&)> call;
        const char* result;
    } cases[] = {
        {225, [](RecordingClient& c) { return c.opJoinRandomRoom(); }, "joinRandom 32760 none"},
        {226, [](RecordingClient& c) { return c.opJoinRoom(JString(u"r")); }, "join 32760 none"},
        // A failed join-or-create is reported as a failed join.
        {226, [](RecordingClient& c) { return c.opJoinOrCreateRoom(JString(u"r")); }, "join 32760 none"},
        {227, [](RecordingClient& c) { return c.opCreateRoom(JString(u"r")); }, "create 32760 none"},
    };
    for (const Case& k : cases) {
        LobbyClient l;
        ASSERT_TRUE(k.call(l.client));
        OperationResponse refused(k.operation, 32760);
        refused.setDebugMessage(u"none");
        l.client.onOperationResponse(refused);
        EXPECT_EQ(l.listener.calls, std::vector<std::string>({k.result}));
        // The client stays in state 9 on the same connection, so another room request can follow
        // at once.
        EXPECT_EQ(l.client.getState(), 9);
        EXPECT_EQ(l.client.peer().disconnects, 0);
    }
}

TEST(LoadBalancingJoin, AGameServerErrorIsReportedAfterTheReturnToTheMaster) {
    LobbyClient l;
    ASSERT_TRUE(l.client.opCreateRoom(JString(u"r")));
    l.toGameServer(227, nullptr);
    OperationResponse refused(227, 32766);
    refused.setDebugMessage(u"taken");
    l.client.onOperationResponse(refused);
    EXPECT_EQ(l.client.getState(), 18);
    // One disconnect was for leaving the master after its grant, the second is for leaving the
    // game server now.
    EXPECT_EQ(l.client.peer().disconnects, 2);
    // The error is held back because the client is between servers here. It reaches the listener
    // when backOnMaster has run.
    EXPECT_TRUE(l.listener.calls.empty());
    l.backOnMaster();
    EXPECT_EQ(l.listener.calls, std::vector<std::string>({"create 32766 taken"}));
    // A failed create still goes through the usual callback, with actor 0 and empty properties, so
    // a listener has to check the code first.
    EXPECT_EQ(l.listener.joinActor, 0);
    EXPECT_EQ(l.listener.joinRoomProperties().getSize(), 0u);

    // The error was reported once: the next return is a plain leave.
    l.client.setState(18);
    l.backOnMaster();
    EXPECT_EQ(l.listener.calls.back(), "leaveRoom 0");

    // A late error once in the room ends the connection.
    l.client.setState(15);
    // In state 15 no create is waiting any more, so the same response is reported as a connection
    // error and the client moves to state 22 instead of 18.
    l.client.onOperationResponse(refused);
    EXPECT_EQ(l.client.getState(), 22);
    EXPECT_EQ(l.listener.calls.back(), "connect 32766 taken");
}

TEST(LoadBalancingJoin, LeavingKeepsTheLocalPlayerButNotItsNumber) {
    LobbyClient l;
    Hashtable mine;
    mine.put(makeStringKeyObject("Colour"), makeIntObject(3));
    // Set before joining, so that the properties must survive the change of server as well as the
    // later leave.
    l.client.getLocalPlayer().putCustomProperties(mine);
    ASSERT_TRUE(l.client.opJoinRoom(JString(u"r")));
    l.toGameServer(226, nullptr);
    // On the game server the request carries the player's own properties.
    EXPECT_TRUE(joinTable(joinParameter(l.last(), 249)).contains(makeStringKeyObject("Colour")));
    Hashtable players;
    players.put(KeyObject<int>(1), ValueObject<Hashtable>(joinPlayer("first")));
    // The answer lists the local player too, under its own number 2. The room still counts two
    // players, so this entry does not become a third.
    players.put(KeyObject<int>(2), ValueObject<Hashtable>(joinPlayer("nick", "Colour", 3)));
    l.joined(226, 2, Hashtable(), players);
    ASSERT_EQ(l.client.getCurrentRoom()->getPlayers().getSize(), 2u);
    EXPECT_EQ(l.client.getCurrentRoom()->getMasterClientID(), 1);

    // A plain leave is asked of the server first: operation 254 goes out without 233, the client
    // waits in state 16, and the answer moves it on to 18.
    ASSERT_TRUE(l.client.opLeaveRoom());
    EXPECT_EQ(l.last().getOperationCode(), 254);
    EXPECT_EQ(joinParameter(l.last(), 233), nullptr);
    EXPECT_EQ(l.client.getState(), 16);
    l.client.onOperationResponse(OperationResponse(254, 0));
    EXPECT_EQ(l.client.getState(), 18);
    // The room object can still be reached after the leave, but its player list is emptied, the
    // local player included.
    EXPECT_TRUE(l.client.getCurrentRoom()->getPlayers().isEmpty());
    const LoadBalancing::MutablePlayer& me = l.client.getLocalPlayer();
    // The number belongs to the room just left, so it goes back to -1. The name and the custom
    // properties belong to the user and are kept for the next join.
    EXPECT_EQ(me.getNumber(), -1);
    EXPECT_EQ(PhotonTest::u8(me.getName()), "nick");
    EXPECT_TRUE(me.getCustomProperties().contains(makeStringKeyObject("Colour")));
    l.backOnMaster();
    EXPECT_EQ(l.listener.calls.back(), "leaveRoom 0");

    // Leaving to come back sends no leave request.
    l.client.setState(15);
    // Earlier requests are still in the list, so the count is compared with a value taken here and
    // not with zero.
    const size_t sent = l.client.peer().requests.size();
    ASSERT_TRUE(l.client.opLeaveRoom(true));
    // Skips state 16, since no answer is awaited, and goes straight to waiting for the disconnect.
    EXPECT_EQ(l.client.getState(), 18);
    EXPECT_EQ(l.client.peer().requests.size(), sent);
}

TEST(LoadBalancingJoin, ARepeatedAnswerInTheRoomReplacesTheLocalPlayerCleanly) {
    LobbyClient l;
    ASSERT_TRUE(l.client.opJoinRoom(JString(u"r")));
    l.toGameServer(226, nullptr);
    Hashtable players;
    players.put(KeyObject<int>(3), ValueObject<Hashtable>(joinPlayer("someone")));
    l.joined(226, 2, Hashtable(), players);
    // The same room answered again, now naming the listed actor as ours.
    l.joined(226, 3, Hashtable(), Hashtable());
    const LoadBalancing::MutableRoom& room = *l.client.getCurrentRoom();
    ASSERT_EQ(room.getPlayers().getSize(), 1u);
    EXPECT_EQ(room.getPlayerForNumber(3), &l.client.getLocalPlayer());
    EXPECT_EQ(room.getPlayerForNumber(2), nullptr);
}

}  // namespace
