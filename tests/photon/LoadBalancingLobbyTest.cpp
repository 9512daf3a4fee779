// The load-balancing client's lobby, friend search, lobby statistics,
// operations only a room allows, and web calls.
#include <gtest/gtest.h>

#include <functional>

#include "LoadBalancingClientSupport.h"
#include "PhotonTestSupport.h"

namespace {

using namespace ExitGames;
using namespace ExitGames::Common;
using LoadBalancing::LobbyStatsRequest;
using LoadBalancingTest::RecordingClient;
using LoadBalancingTest::RecordingListener;
using Photon::OperationResponse;

// Sets the state directly without connecting, so requests counted in a test come from that test's
// calls. The listener comes before the client because the client is built from it.
struct LobbyRun {
    RecordingListener listener;
    RecordingClient client{listener};
    explicit LobbyRun(int state = 9) {
        client.setDebugOutputLevel(DebugLevel::ALL);
        client.setState(state);
    }
    size_t sent() { return client.peer().requests.size(); }
    // Gives an empty text when nothing was logged, so a failed search shows up as a failed check
    // and not as back() on an empty container.
    std::string lastLine() { return listener.lines.empty() ? "" : listener.lines.back(); }
};

Object lobbyBools(const std::vector<bool>& v) {
    // A vector of bool has no plain array to point at, so the values are copied into one. The
    // extra element keeps the array from being empty for an empty list; the length passed on is
    // still v.size().
    std::unique_ptr<bool[]> a(new bool[v.size() + 1]);
    for (size_t i = 0; i < v.size(); ++i) a[i] = v[i];
    return Object(a.get(), TypeCode::BOOLEAN, 0, int(v.size()), true);
}

Object lobbyStrings(const std::vector<const char*>& texts) {
    std::vector<JString> a;
    for (const char* t : texts) a.emplace_back(t);
    return Object(a.empty() ? nullptr : a.data(), TypeCode::STRING, 0, int(a.size()), true);
}

Object lobbyInts(const std::vector<int>& v) { return Object(v.data(), TypeCode::INTEGER, 0, int(v.size()), true); }

TEST(LoadBalancingLobby, RequestsRefusedInTheirStates) {
    struct Case {
        const char* what;
        // The states chosen: 8 is before a lobby is joined, 9 in the lobby, 12 and 14 on the game
        // server before the room is entered, and 15 in the room. Interest groups are refused even
        // in 14.
        int state;
        std::function<bool(RecordingClient&)> call;
        const char* line;  // the logged reason, or null when none is logged
    } cases[] = {
        {"join the lobby twice", 9, [](RecordingClient& c) { return c.opJoinLobby(); }, "already in a room"},
        {"join the lobby in a room", 15, [](RecordingClient& c) { return c.opJoinLobby(); }, "already in a room"},
        {"leave a lobby not joined", 8, [](RecordingClient& c) { return c.opLeaveLobby(); },
         "lobby isn't currently joined"},
        {"lobby statistics on a game server", 12, [](RecordingClient& c) { return c.opLobbyStats(); },
         "lobby stats can't be retrieved while being inside a game room"},
        {"friends on a game server", 15,
         [](RecordingClient& c) {
             const JString id(u"a");
             return c.opFindFriends(&id, 1);
         },
         nullptr},
        {"no friends to find", 9, [](RecordingClient& c) { return c.opFindFriends(nullptr, 0); }, nullptr},
        {"player properties outside a room", 9,
         [](RecordingClient& c) { return c.opSetPlayerProperties(1, Hashtable()); }, nullptr},
        {"room properties outside a room", 9, [](RecordingClient& c) { return c.opSetRoomProperties(Hashtable()); },
         nullptr},
        {"interest groups outside a room", 14,
         [](RecordingClient& c) { return c.opChangeInterestGroups(nullptr, nullptr); }, nullptr},
    };
    for (const Case& k : cases) {
        LobbyRun r(k.state);
        const size_t lines = r.listener.lines.size();
        EXPECT_FALSE(k.call(r.client)) << k.what;
        EXPECT_EQ(r.sent(), 0u) << k.what;
        EXPECT_EQ(r.client.getState(), k.state) << k.what;
        if (k.line) EXPECT_NE(r.lastLine().find(k.line), std::string::npos) << k.what << ": " << r.lastLine();
        else EXPECT_EQ(r.listener.lines.size(), lines) << k.what;
    }
}

TEST(LoadBalancingLobby, LobbyAnswersMoveTheStateWhateverTheirCode) {
    LobbyRun r(8);
    ASSERT_TRUE(r.client.opJoinLobby(JString(u"mine"), 0));
    // Sending the request does not move the state; the answer does.
    EXPECT_EQ(r.client.getState(), 8);
    // The code -2 is an error, yet the state goes from 8 to 9 and joinLobby is called. The leave
    // below does the same with -1, from 9 back to 8, so neither callback proves that the server
    // agreed.
    r.client.onOperationResponse(OperationResponse(229, -2));
    EXPECT_EQ(r.client.getState(), 9);
    ASSERT_TRUE(r.client.opLeaveLobby());
    EXPECT_EQ(r.client.peer().requests.back().getOperationCode(), 228);
    r.client.onOperationResponse(OperationResponse(228, -1));
    EXPECT_EQ(r.client.getState(), 8);
    EXPECT_EQ(r.listener.calls, std::vector<std::string>({"joinLobby", "leaveLobby"}));
}

TEST(LoadBalancingLobby, OneFriendSearchAtATime) {
    LobbyRun r;
    const JString ids[3] = {JString(u"a"), JString(u"b"), JString(u"c")};
    ASSERT_TRUE(r.client.opFindFriends(ids, 3));
    EXPECT_TRUE(r.client.getIsFriendSearchPending());
    const JString other(u"x");
    // The second search is refused before anything is sent, so the ids kept for the first one
    // can't be overwritten while its answer is on the way.
    EXPECT_FALSE(r.client.opFindFriends(&other, 1));
    EXPECT_EQ(r.sent(), 1u);

    // The answer covers the first search's ids, as far as both arrays go.
    OperationResponse found(222, 0);
    // The answer holds no ids; they are matched by position with those of the request. With three
    // ids, three flags and two rooms the list ends at two: "a" is online in "room-1", "b" is
    // offline, and "c" is dropped although its flag came.
    found.addParameter(1, lobbyBools({true, false, true}));
    found.addParameter(2, lobbyStrings({"room-1", ""}));
    r.client.onOperationResponse(found);
    EXPECT_FALSE(r.client.getIsFriendSearchPending());
    ASSERT_EQ(r.client.getFriendList().getSize(), 2u);
    EXPECT_EQ(PhotonTest::u8(r.client.getFriendList()[0].getUserID()), "a");
    EXPECT_TRUE(r.client.getFriendList()[0].getIsOnline());
    EXPECT_EQ(PhotonTest::u8(r.client.getFriendList()[0].getRoom()), "room-1");
    EXPECT_FALSE(r.client.getFriendList()[1].getIsOnline());
    EXPECT_EQ(r.listener.calls, std::vector<std::string>({"friends"}));

    // An error answer ends the search too, silently; so does a disconnect.
    ASSERT_TRUE(r.client.opFindFriends(&other, 1));
    // The call count stays at 1, so a caller hears nothing of the failure. That the next search is
    // accepted shows the pending mark is gone.
    r.client.onOperationResponse(OperationResponse(222, -1));
    EXPECT_EQ(r.listener.calls.size(), 1u);
    ASSERT_TRUE(r.client.opFindFriends(&other, 1));
    // No answer can come for this search after the disconnect. If the mark stayed, later searches
    // would be refused for good.
    r.client.onStatusChanged(1025);
    EXPECT_TRUE(r.client.opFindFriends(&other, 1));
}

TEST(LoadBalancingLobby, LobbyStatisticsWithoutNamesFollowTheRequest) {
    LobbyRun r;
    JVector<LobbyStatsRequest> lobbies;
    lobbies.addElement(LobbyStatsRequest(JString(u"x")));
    lobbies.addElement(LobbyStatsRequest(JString(u"y"), 2));
    lobbies.addElement(LobbyStatsRequest(JString(u"z")));
    // The client has to keep these lobbies, because an answer without names can be read only
    // against the request's order.
    ASSERT_TRUE(r.client.opLobbyStats(lobbies));
    EXPECT_EQ(r.client.peer().requests.back().getOperationCode(), 221);
    OperationResponse stats(221, 0);
    // The arrays are shorter than the three lobbies and the gaps count as 0. "x" gets 5 peers and
    // 1 room, "y" 0 and 2, "z" 0 and 0; the types 0, 2, 0 come from the request.
    stats.addParameter(229, lobbyInts({5}));
    stats.addParameter(228, lobbyInts({1, 2}));
    r.client.onOperationResponse(stats);
    ASSERT_EQ(r.listener.lobbyStats.size(), 3u);
    const char* names[3] = {"x", "y", "z"};
    const int types[3] = {0, 2, 0}, peers[3] = {5, 0, 0}, rooms[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PhotonTest::u8(r.listener.lobbyStats[i].getName()), names[i]);
        EXPECT_EQ(r.listener.lobbyStats[i].getType(), types[i]);
        EXPECT_EQ(r.listener.lobbyStats[i].getPeerCount(), peers[i]);
        EXPECT_EQ(r.listener.lobbyStats[i].getRoomCount(), rooms[i]);
    }
    // With names the answer lists its own lobbies; an error is only logged.
    stats.addParameter(213, lobbyStrings({"only"}));
    r.client.onOperationResponse(stats);
    ASSERT_EQ(r.listener.lobbyStats.size(), 1u);
    EXPECT_EQ(PhotonTest::u8(r.listener.lobbyStats[0].getName()), "only");
    r.client.onOperationResponse(OperationResponse(221, -2));
    EXPECT_EQ(r.listener.calls, std::vector<std::string>({"lobbyStats", "lobbyStats"}));
    EXPECT_NE(r.lastLine().find("opLobbyStats failed with errorcode -2"), std::string::npos);
}

TEST(LoadBalancingLobby, WebCallsReportErrorsToo) {
    // State 1 is neither in a lobby nor in a room, so a web call depends on neither.
    LobbyRun r(1);
    ASSERT_TRUE(r.client.opWebRpc(JString(u"scores/add")));
    EXPECT_EQ(r.client.peer().requests.back().getOperationCode(), 219);
    OperationResponse failed(219, 32744);
    failed.setDebugMessage(u"unreachable");
    // 209 returns the path and 207 the web service's own result, which is separate from the
    // response code: the listener gets 3 as well as 32744. No data is added, so webData is 0.
    failed.addParameter(209, makeStringObject("scores/add"));
    failed.addParameter(207, makeIntObject(3));
    r.client.onOperationResponse(failed);
    EXPECT_EQ(r.listener.calls, std::vector<std::string>({"webRpc 32744 unreachable"}));
    EXPECT_EQ(r.listener.webPath, "scores/add");
    EXPECT_EQ(r.listener.webResult, 3);
    EXPECT_EQ(r.listener.webData, 0u);
    // The failure is logged in addition to the callback, unlike a failed statistics request, which
    // is logged without one.
    EXPECT_NE(r.lastLine().find("WebRpc failed with errorcode 32744"), std::string::npos);
}

}  // namespace
