// The net-game back end on a load-balancing client whose peer sends nothing:
// the test answers the region request and plays the servers' responses and
// events into the client, and the client's callbacks drive the flows.
#include <gtest/gtest.h>

#include "KyFakeSys.h"
#include "KyNetGameTestSupport.h"
#include "KyOnlineMatchChoice.h"
#include "MutablePlayer.h"
#include "MutableRoom.h"
#include "../photon/PhotonTestSupport.h"

#include <memory>

namespace {

using namespace KyNetGameTest;
using namespace ExitGames::Common;
using ExitGames::Photon::EventData;
using ExitGames::Photon::OperationRequest;
using ExitGames::Photon::OperationResponse;

// Reads a string array out of a parameter or property. A null pointer is replaced by an empty
// Object, and the address check ends the loop when there is no array to read, so a missing value
// shows up as an empty list in the comparison.
std::vector<std::string> netTexts(const Object* o) {
    std::vector<std::string> v;
    const ValueObject<JString*> a(o ? *o : Object());
    for (int i = 0; a.getDataAddress() && i < a.getSize(); ++i) v.push_back(a.getDataAddress()[i].toUTF8().cstr());
    return v;
}

// Follows one create flow from the region request through the first server to the game server,
// checking what is sent at each stop. The match choices are process-wide, so they are set before
// the run and put back at the end.
TEST(PhotonNetGame, ACreatedMatchNamesThePlatformAndListsItsChoices) {
    KyOnlineMatchChoice::setPrivateMatch(1);
    KyOnlineMatchChoice::setSelectedDifficulty(2);
    NetRun r;
    r.net->createMatch();
    r.tick();
    ASSERT_EQ(r.http.requests.size(), 1u);
    const KyHttpRequest& asked = *r.http.requests[0];
    EXPECT_EQ(asked.url, "http://127.0.0.1:9/misc/get_photon_region");
    EXPECT_EQ(asked.body, R"({"Code":"","CodeType":"ISO2"})");
    EXPECT_NE(asked.headers.find("Content-Type: application/json\n"), std::string::npos);
    // 29 is the byte count of the body checked above; a change to the body changes this header
    // too.
    EXPECT_NE(asked.headers.find("Content-Length: 29\n"), std::string::npos);
    ASSERT_TRUE(r.connected());

    EXPECT_EQ(r.net->versions, std::vector<std::string>({"Steam - 1.1.1"}));
    EXPECT_EQ(r.net->appIds, std::vector<std::string>({"0c5b7e4a-9d21-4f3e-8b6a-1c2d3e4f5a6b"}));
    // The user id is the platform, a dot and the gamer id. Friends are asked for in the same form
    // in the friend search test below.
    EXPECT_EQ(r.client().userIds, std::vector<std::string>({"Steam.76561"}));
    EXPECT_EQ(r.client().userNames, std::vector<std::string>({"Tester76561"}));
    EXPECT_EQ(r.client().peer().connects.front(), "127.0.0.1:5058");
    const Hashtable& mine = r.client().getLocalPlayer().getCustomProperties();
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"Platform", "Steam"}, {"AuthType", "Steam"}, {"GamerID", "76561"}}) {
        const Object* o = mine.getValue(JString(key));
        ASSERT_NE(o, nullptr) << key;
        EXPECT_EQ(PhotonTest::u8(o->stringValue()), value) << key;
    }

    // The create request goes out twice: first here, then again once toGameServer has played the
    // answer that moves the client on. The room options are read from the second request.
    ASSERT_EQ(r.last().getOperationCode(), 227);
    ASSERT_TRUE(r.toGameServer(227));
    const OperationRequest& create = r.last();
    ASSERT_EQ(create.getOperationCode(), 227);
    const Object* ttl = create.getParameters().getValue(nByte(235));
    const Object* emptyTtl = create.getParameters().getValue(nByte(236));
    ASSERT_TRUE(ttl && emptyTtl);
    EXPECT_EQ(ttl->intValue(), 10000);
    EXPECT_EQ(emptyTtl->intValue(), 10000);
    const Object* roomObject = create.getParameters().getValue(nByte(248));
    ASSERT_NE(roomObject, nullptr);
    // The room's settings sit in a table of their own inside the request. Byte keys hold the
    // built-in ones, such as the limit of 8 players under 255, and string keys the game's. Key 250
    // lists the names of the game's two properties, the same two that a search reads back from a
    // room listing.
    const Hashtable room = ValueObject<Hashtable>(*roomObject).getDataCopy();
    const Object* max = room.getValue(makeByteKeyObject(255));
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(ValueObject<nByte>(*max).getDataCopy(), 8);
    EXPECT_EQ(netTexts(room.getValue(makeByteKeyObject(250))), std::vector<std::string>({"Private", "Difficulty"}));
    ASSERT_NE(room.getValue(JString("Private")), nullptr);
    EXPECT_EQ(room.getValue(JString("Private"))->intValue(), 1);
    ASSERT_NE(room.getValue(JString("Difficulty")), nullptr);
    EXPECT_EQ(room.getValue(JString("Difficulty"))->intValue(), 2);
    // Both choices outlive this test, so they go back to the values for a public match with no
    // chosen difficulty.
    KyOnlineMatchChoice::setPrivateMatch(0);
    KyOnlineMatchChoice::setSelectedDifficulty(-1);
}

// The first part plays two flows on one back end, the second fails the region request in four
// ways. A region is kept after a good answer, and a failed one must leave nothing that would stop
// the next flow from asking.
TEST(PhotonNetGame, TheRegionIsAskedOncePerRunAndAgainOnlyAfterAFailure) {
  {
    NetRun r;
    ASSERT_TRUE(r.playing());
    EXPECT_EQ(r.net->getLocalPeerId(), "1");
    EXPECT_EQ(r.net->getRegion(), "eu");
    r.net->leaveMatch();
    r.tick();
    // Leaving is not done when the disconnect is asked for: the state stays Leave until the client
    // reports that the disconnect has ended, and only then is the client dropped.
    EXPECT_EQ(r.state(), "Leave");
    r.client().onStatusChanged(1025);  // the disconnect ends
    r.tick();
    EXPECT_EQ(r.state(), "Idle");
    EXPECT_EQ(r.net->getClient(), nullptr);
    r.net->createMatch();
    r.tick();
    // The request count is still that of the first flow, while a second client has been made, so
    // the second flow went ahead on the stored region.
    EXPECT_EQ(r.http.requests.size(), 1u);
    EXPECT_EQ(r.net->clientsMade, 2);
    EXPECT_EQ(r.http.released, 1);
  }
    // Failed answers: the error box, Idle, and the next flow asks again.
    const struct {
        KyHttpRequest::Status status;
        const char* body;
    } failures[] = {{KyHttpRequest::kFailed, ""}, {KyHttpRequest::kDone, "not json"},
                    {KyHttpRequest::kDone, R"({"Region":5})"}, {KyHttpRequest::kDone, R"({"Region":""})"}};
    // One run serves all the failures, so each round also shows that the round before stored no
    // region: the count of requests must grow by one every time. The cases are a failed request, a
    // body that is not JSON, a region of the wrong type and an empty region.
    NetRun f;
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.body);
        f.net->errors.clear();
        const size_t asked = f.http.requests.size();
        f.net->createMatch();
        f.tick();
        ASSERT_EQ(f.http.requests.size(), asked + 1);
        f.http.answer(failure.status, failure.body);
        f.tick();
        EXPECT_EQ(f.net->errors, std::vector<std::string>({"Photon_Error_UNABLE_TO_GET_REGION"}));
        EXPECT_EQ(f.net->getClient(), nullptr);
        // The error box is up after the first tick, but it takes one more for the state to reach
        // Idle.
        f.tick();
        EXPECT_EQ(f.state(), "Idle");
    }
}

// Cancelling does not take back the region request, so its answer can come when the flow that
// asked is gone. The answer is worth keeping, but it must not start a client.
TEST(PhotonNetGame, ARegionAnswerForAnAbandonedFlowOnlyStoresTheRegion) {
    NetRun r;
    r.net->createMatch();
    r.tick();
    r.net->onWaitBoxResult("B");  // cancelled while the region is asked
    r.tick();
    EXPECT_EQ(r.state(), "Leave");
    r.tick();
    EXPECT_EQ(r.state(), "Idle");
    r.http.answer(KyHttpRequest::kDone, R"({"Region":"eu"})");
    // Two ticks give a wrongly resumed flow the time to show itself as a client made or a state
    // other than Idle.
    r.tick();
    r.tick();
    EXPECT_EQ(r.net->clientsMade, 0);
    EXPECT_EQ(r.state(), "Idle");
    EXPECT_EQ(r.net->getRegion(), "eu");
}

// A search given up midway must not leave its wait for the room list behind. The next flow has a
// client of its own, which can receive a room list too.
TEST(PhotonNetGame, ASearchGivenUpLeavesNoStepForTheNextFlowsClient) {
    NetRun r;
    r.net->refreshMatchList();
    ASSERT_TRUE(r.connected());  // the search now waits for the room list
    r.net->onConnectionError(1041);
    r.tick();
    EXPECT_EQ(r.state(), "Idle");
    r.net->createMatch();
    ASSERT_TRUE(r.connected());
    // Counted after the new client is connected, so that just a disconnect caused by the room list
    // below would show.
    const int disconnects = r.client().peer().disconnects;
    // A room list is what ends a search, and a search with no friends to ask about then
    // disconnects. Were the old step still pending, this event would cut off the match being
    // created.
    r.client().onEvent(netEvent(230, {{222, ValueObject<Hashtable>(Hashtable())}}));
    r.tick();
    EXPECT_EQ(r.client().peer().disconnects, disconnects);
    EXPECT_EQ(r.state(), "CreateMatch");
    EXPECT_EQ(r.last().getOperationCode(), 227);
}

// Two ways for a flow to fail after the region is known: the login is refused, or the server turns
// down the join. Both must show their own error and come to rest in Idle.
TEST(PhotonNetGame, AFailedAuthenticationOrRoomShowsItsReasonAndEndsInIdle) {
    {
        NetRun r;
        r.net->refuseAuthentication = true;
        r.net->createMatch();
        r.tick();
        r.http.answer(KyHttpRequest::kDone, R"({"Region":"eu"})");
        r.tick();
        r.tick();
        EXPECT_EQ(r.net->errors, std::vector<std::string>({"Photon_Error_UNABLE_TO_AUTHORIZE"}));
        EXPECT_EQ(r.state(), "Idle");
    }
    {
        NetRun r;
        r.net->joinMatch("room-9");
        ASSERT_TRUE(r.connected());
        ASSERT_EQ(r.last().getOperationCode(), 226);
        // The server answers the join request seen above with a failure code, and that code picks
        // the error text.
        r.client().onOperationResponse(OperationResponse(226, 32758));
        r.tick();
        EXPECT_EQ(r.net->errors, std::vector<std::string>({"Photon_Error_GAME_DOES_NOT_EXIST"}));
        EXPECT_EQ(r.state(), "Idle");
    }
}

// Covers negative, client and server codes. A code without a text of its own, 0 included, gives
// the general error id; neighbours can differ, as 32758 has a text in the test above and 32759 has
// none.
TEST(PhotonNetGame, ErrorIdsOfKnownAndUnknownCodes) {
    KyNetTestBinding net;
    const std::pair<int, const char*> cases[] = {{-3, "Photon_Error_OPERATION_DENIED"},
                                                 {1040, "Photon_Error_TIMEOUT_DISCONNECT"},
                                                 {32767, "Photon_Error_INVALID_AUTHENTICATION"},
                                                 {0, "NetGame_Error_Unknown"},
                                                 {1028, "NetGame_Error_Unknown"},
                                                 {32759, "NetGame_Error_Unknown"}};
    for (const auto& [code, id] : cases) EXPECT_STREQ(net.getErrorId(code), id) << code;
}

// One room of the server's list: the properties it is listed with, and what the match entry must
// say about privacy and difficulty after they are read.
struct NetRoomCase {
    const char* name;
    std::vector<std::pair<Object, Object>> properties;
    bool isPrivate;
    int difficulty;
};

// Plays a room list into a search by a player without friends. The list alone completes the
// search, so no friend request may follow and the client disconnects at once.
TEST(PhotonNetGame, ASearchListsTheRoomsAndAsksNoFriendsWithoutAny) {
    NetRun r;
    r.net->refreshMatchList();
    ASSERT_TRUE(r.connected());
    EXPECT_EQ(r.client().userIds, std::vector<std::string>({""}));
    EXPECT_EQ(r.net->getStateName(), std::string("RoomSearch"));
    // Properties that are absent or not integers count as public and difficulty 0: "c-not-int" has
    // the strings "1" and "2" and must not be read as private with difficulty 2. "d-zero" shows
    // that a 0 under "Private" means public while its difficulty of 1 is still taken.
    const std::vector<NetRoomCase> cases = {
        {"a-public", {}, false, 0},
        {"b-private", {{makeStringKeyObject("Private"), makeIntObject(1)}, {makeStringKeyObject("Difficulty"), makeIntObject(2)}}, true, 2},
        {"c-not-int", {{makeStringKeyObject("Private"), makeStringObject("1")}, {makeStringKeyObject("Difficulty"), makeStringObject("2")}}, false, 0},
        {"d-zero", {{makeStringKeyObject("Private"), makeIntObject(0)}, {makeStringKeyObject("Difficulty"), makeIntObject(1)}}, false, 1},
    };
    Hashtable rooms;
    for (const NetRoomCase& c : cases) {
        Hashtable listing;
        // Key 252 gives the players now in the room and 255 the most it takes; they come back as
        // playerCount 1 and maxPlayers 8 below.
        listing.put(makeByteKeyObject(252), ValueObject<nByte>(1));
        listing.put(makeByteKeyObject(255), ValueObject<nByte>(8));
        for (const auto& p : c.properties) listing.put(p.first, p.second);
        rooms.put(makeStringKeyObject(c.name), ValueObject<Hashtable>(listing));
    }
    // Requests sent while connecting are left out of the search for a friend request. The 222
    // looked for is an operation code; the 222 in the event is the parameter that holds the rooms.
    const size_t before = r.client().peer().requests.size();
    r.client().onEvent(netEvent(230, {{222, ValueObject<Hashtable>(rooms)}}));
    for (size_t i = before; i < r.client().peer().requests.size(); ++i)
        EXPECT_NE(r.client().peer().requests[i].getOperationCode(), 222);
    // Later list changes lead nowhere.
    r.client().onEvent(netEvent(230, {{222, ValueObject<Hashtable>(Hashtable())}}));
    // The empty second list must neither disconnect again nor wipe the rooms already taken from
    // the first, whose number is checked further down.
    EXPECT_EQ(r.client().peer().disconnects, 1);
    r.client().onStatusChanged(1025);
    r.tick();
    EXPECT_EQ(r.state(), "Idle");
    // The listeners hear of the list once, after the disconnect has ended and the flow has ticked
    // back to Idle, not when the rooms arrive.
    EXPECT_EQ(r.heard.calls, std::vector<std::string>({"matchList"}));
    ASSERT_EQ(r.net->getMatchList().size(), cases.size());
    for (const NetRoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KyNetGameManager::Match& m = r.net->getMatchList().at(c.name);
        EXPECT_EQ(m.playerCount, 1);
        EXPECT_EQ(m.maxPlayers, 8);
        EXPECT_EQ(m.isPrivate, c.isPrivate);
        EXPECT_EQ(m.difficulty, c.difficulty);
        EXPECT_TRUE(m.friends.empty());
    }
}

// With friends to look up, the search goes on after the room list: it asks the server where they
// are and finishes on that answer.
TEST(PhotonNetGame, ASearchPutsOnlineFriendsInTheirRooms) {
    NetRun r;
    r.services.addFriend("111");
    r.services.addFriend("222");
    r.net->refreshMatchList();
    ASSERT_TRUE(r.connected());
    Hashtable listing;
    listing.put(makeByteKeyObject(252), ValueObject<nByte>(2));
    Hashtable rooms;
    rooms.put(makeStringKeyObject("room-1"), ValueObject<Hashtable>(listing));
    r.client().onEvent(netEvent(230, {{222, ValueObject<Hashtable>(rooms)}}));
    ASSERT_EQ(r.last().getOperationCode(), 222);
    // Friends are stored by bare gamer id and asked for with the platform in front; the result at
    // the end of the test has the bare id again.
    EXPECT_EQ(netTexts(r.last().getParameters().getValue(nByte(1))), std::vector<std::string>({"Steam.111", "Steam.222"}));
    // The answer holds two arrays in the order of the ids asked for: who is online, and in which
    // room. Friend 111 is in "room-1". Friend 222 is in "elsewhere", which the room list does not
    // contain, so he appears in no match.
    OperationResponse found(222, 0);
    const bool online[] = {true, true};
    found.addParameter(1, Object(online, TypeCode::BOOLEAN, 0, 2, true));
    std::vector<JString> where = {JString("room-1"), JString("elsewhere")};
    found.addParameter(2, Object(where.data(), TypeCode::STRING, 0, 2, true));
    r.client().onOperationResponse(found);
    r.client().onStatusChanged(1025);
    r.tick();
    EXPECT_EQ(r.net->getMatchList().at("room-1").friends, std::vector<std::string>({"111"}));
}

// Peers follow the other players of the room: one is made when a player becomes active and deleted
// when the player goes inactive. Listeners are told of both.
TEST(PhotonNetGame, PeersMirrorTheRoomsActivePlayers) {
    NetRun r;
    ASSERT_TRUE(r.playing());
    EXPECT_EQ(r.heard.calls, std::vector<std::string>({"connected", "joined 12 twelve"}));
    ASSERT_EQ(r.net->getPeerCount(), 1);
    const KyNetGameManager::Peer* p = r.net->getPeer(0);
    EXPECT_EQ(p->platform, "Steam");
    EXPECT_EQ(p->authType, "Steam");
    EXPECT_EQ(p->gamerId, "1212");
    EXPECT_EQ(p->actorNumber, 12);
    // The local player is actor 1 and has no peer of his own.
    EXPECT_EQ(r.net->findPeer("1"), nullptr);
    EXPECT_EQ(r.net->findPeer("12"), p);
    // The whole id must match; a trailing blank is not skipped as a number parser might do.
    EXPECT_EQ(r.net->findPeer("12 "), nullptr);

    // Inactive: left and deleted; active again: a new peer, joined anew.
    r.heard.calls.clear();
    // This deletes the peer that p points to, so p is not used from here on.
    r.client().onEvent(netEvent(254, {{254, makeIntObject(12)}, {233, ValueObject<bool>(true)}}));
    r.tick();
    EXPECT_EQ(r.heard.calls, std::vector<std::string>({"left 12"}));
    EXPECT_EQ(r.net->getPeerCount(), 0);
    // The player comes back under the same actor number but without a name, so the listeners get
    // the general player text followed by the number 12.
    r.client().onEvent(netEvent(255, {{254, makeIntObject(12)}, {252, netInts({1, 12})}, {249, netPlayer("", "1212")}}));
    r.tick();
    // The size is asserted because the next line reads the second entry; the first is still the
    // "left 12" from before.
    ASSERT_EQ(r.heard.calls.size(), 2u);
    EXPECT_EQ(r.heard.calls[1], "joined 12 Common_Player 12");
}

// Checks whom a message reaches for each form of target list: too long, holding no peer, a single
// peer, and none given. The count of raised events tells whether anything was sent.
TEST(PhotonNetGame, MessagesGoToTheChosenPeersOrToAll) {
    NetRun r;
    ASSERT_TRUE(r.playing());
    r.client().onEvent(netEvent(255, {{254, makeIntObject(3)}, {252, netInts({1, 3, 12})}, {249, netPlayer("three", "3")}}));
    r.tick();
    ASSERT_EQ(r.net->getPeerCount(), 2);
    KyNetGameManager::Peer* twelve = r.net->findPeer("12");
    // The same peer fills all eight places because just the length matters: a list of eight sends
    // nothing, while the same array with a count of 1 is sent.
    KyNetGameManager::Peer* eight[8] = {twelve, twelve, twelve, twelve, twelve, twelve, twelve, twelve};
    const uint8_t body[3] = {7, 8, 9};

    r.net->sendMessage(eight, 8, 5, body, 3, true);
    EXPECT_EQ(r.raised(), 0u);
    KyNetGameManager::Peer* none[2] = {nullptr, nullptr};
    r.net->sendMessage(none, 2, 5, body, 3, true);  // would otherwise go to everyone
    EXPECT_EQ(r.raised(), 0u);
    r.net->sendMessage(eight, 1, 5, body, 3, true);
    ASSERT_EQ(r.raised(), 1u);
    // Parameter 252 carries the targets as actor numbers, here the single number 12.
    EXPECT_EQ(r.last().getParameters().getValue(nByte(252))->getSize(), 1);
    EXPECT_EQ(ValueObject<int*>(*r.last().getParameters().getValue(nByte(252))).getDataAddress()[0], 12);
    r.net->sendMessage(nullptr, 0, 6, nullptr, 0, false);
    ASSERT_EQ(r.raised(), 2u);
    // Sending to all still names the targets: both peers are listed.
    const Object* all = r.last().getParameters().getValue(nByte(252));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->getSize(), 2);
    // A message without data travels as the integer 0. The next test shows the other end, where an
    // integer is heard as a message with no data.
    const Object* content = r.last().getParameters().getValue(nByte(245));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getType(), 'i');
    EXPECT_EQ(content->intValue(), 0);

    // Once the peers have gone nothing goes, not even to explicit targets.
    r.client().onEvent(netEvent(254, {{254, makeIntObject(3)}}));
    r.client().onEvent(netEvent(254, {{254, makeIntObject(12)}}));
    r.tick();
    EXPECT_EQ(r.net->getPeerCount(), 0);
    // The real peer 12 has been deleted, so one is made by hand with its number. The target list
    // is valid in form, and still nothing is sent because the peer count is 0.
    KyNetGameManager::Peer stranger;
    stranger.actorNumber = 12;
    KyNetGameManager::Peer* one[1] = {&stranger};
    r.net->sendMessage(one, 1, 5, body, 3, true);
    EXPECT_EQ(r.raised(), 2u);
}

// Feeds events straight to the back end's handler and checks the size and data the listeners get
// for each kind of content.
TEST(PhotonNetGame, ArrivingEventsReachTheListenersWithTheirWholeSize) {
    NetRun r;
    ASSERT_TRUE(r.playing());
    r.heard.calls.clear();
    // 70000 does not fit in 16 bits: a size cut to that width would arrive as 70000 - 65536 =
    // 4464.
    std::vector<nByte> big(70000, 0x5a);
    const struct {
        int sender;
        Object content;
        // A null here means that the listeners must hear nothing. That goes for an array of
        // integers and for sender 5, who is not a peer. A string or an empty byte array is still
        // heard, as a message without data.
        const char* heard;
        int32_t size;
        bool withData;
    } cases[] = {
        {12, makeIntObject(0), "message 12 4", 0, false},
        {12, Object(big.data(), TypeCode::BYTE, 0, int(big.size()), true), "message 12 4", 70000, true},
        {12, Object(big.data(), TypeCode::BYTE, 0, 3, true), "message 12 4", 3, true},
        {12, Object(big.data(), TypeCode::BYTE, 0, 0, true), "message 12 4", 0, false},
        {12, makeStringObject("text"), "message 12 4", 0, false},
        {12, Object(std::vector<int>{1, 2}.data(), TypeCode::INTEGER, 0, 2, true), nullptr, 0, false},
        {5, makeIntObject(0), nullptr, 0, false},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that entry 0 below is the one of this case.
        r.heard.calls.clear();
        r.heard.sizes.clear();
        r.heard.withData.clear();
        r.net->onCustomEvent(c.sender, 4, c.content);
        if (!c.heard) {
            EXPECT_TRUE(r.heard.calls.empty());
            continue;
        }
        ASSERT_EQ(r.heard.calls, std::vector<std::string>({c.heard}));
        EXPECT_EQ(r.heard.sizes[0], c.size);
        EXPECT_EQ(r.heard.withData[0], c.withData);
    }
}

// The error box and the disconnect come from the error call itself, before any tick; the fall back
// to Idle and the clean-up of client and peers come with the next tick.
TEST(PhotonNetGame, AnErrorInPlayShowsTheBoxDisconnectsAndIdleDropsThePeersSilently) {
    NetRun r;
    ASSERT_TRUE(r.playing());
    r.heard.calls.clear();
    // Taken after the match is running, so the check below counts just the disconnect that the
    // error brings.
    const int disconnects = r.client().peer().disconnects;
    r.net->onConnectionError(1040);
    EXPECT_EQ(r.net->errors, std::vector<std::string>({"Photon_Error_TIMEOUT_DISCONNECT"}));
    EXPECT_EQ(r.client().peer().disconnects, disconnects + 1);
    r.tick();
    EXPECT_EQ(r.state(), "Idle");
    // Listeners hear one "ended" and no "left 12", although the peer is gone. Code that keeps peer
    // pointers has to drop them on the end of the match too.
    EXPECT_EQ(r.heard.calls, std::vector<std::string>({"ended"}));
    EXPECT_EQ(r.net->getPeerCount(), 0);
    // Unlike a normal leave, the client is dropped without a report that the disconnect has ended.
    EXPECT_EQ(r.net->getClient(), nullptr);
    EXPECT_TRUE(r.net->isDisconnected());
}

}  // namespace
