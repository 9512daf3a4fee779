// The load-balancing client's states, hops, authentication and region
// choice, driven through a recording peer.
#include <gtest/gtest.h>

#include "LoadBalancingClientSupport.h"
#include "MutablePlayer.h"
#include "PhotonTestSupport.h"
#include "Serializer.h"

namespace {

using namespace ExitGames;
using namespace ExitGames::Common;
using LoadBalancing::AuthenticationValues;
using LoadBalancingTest::RecordingClient;
using LoadBalancingTest::RecordingListener;
using Photon::OperationResponse;

// Null and non-string values give "", so comparing with "" also serves to check that a parameter
// is absent. It cannot tell an absent string from an empty one.
std::string lbText(const Object* o) {
    return o && o->getType() == TypeCode::STRING ? ValueObject<JString>(*o).getDataCopy().toUTF8().cstr() : "";
}

// An empty list is passed as a null pointer with size 0. The local vector is gone after the
// return, so the Object must not depend on its storage.
Object lbStringArray(const std::vector<const char*>& texts) {
    std::vector<JString> a;
    for (const char* t : texts) a.emplace_back(t);
    return Object(a.empty() ? nullptr : a.data(), TypeCode::STRING, 0, int(a.size()), true);
}

// The answer to operation 220: codes under 210, servers under 230, paired by index. The lengths
// are not compared, since one test needs them to differ.
OperationResponse lbRegions(const std::vector<const char*>& codes, const std::vector<const char*>& servers) {
    OperationResponse r(220, 0);
    r.addParameter(210, lbStringArray(codes));
    r.addParameter(230, lbStringArray(servers));
    return r;
}

// A null argument leaves its parameter out altogether, which is not the same as sending an empty
// string. The number 230 occurs twice with different roles: as operation code and as the key of
// the master address.
OperationResponse lbAuthenticated(const char* master = "127.0.0.1:5055", const char* secret = "s3cr3t-token") {
    OperationResponse r(230, 0);
    if (secret) r.addParameter(221, makeStringObject(secret));
    if (master) r.addParameter(230, makeStringObject(master));
    return r;
}

// The bytes a value is sent as.
std::vector<nByte> lbWire(const Object& o) {
    Serializer s;
    EXPECT_TRUE(s.push(o));
    return std::vector<nByte>(s.getData(), s.getData() + s.getSize());
}

// A client connected to the name server (state 3), its key exchange done.
struct NameServerClient {
    // Must stay declared before the client: members are built in this order and destroyed in
    // reverse, so the client's reference holds for its whole life.
    RecordingListener listener;
    RecordingClient client;
    // EXPECT is used because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    explicit NameServerClient(nByte mode = LoadBalancing::RegionSelectionMode::FIRST, nByte protocol = 0)
        : client(listener, protocol, mode) {
        // Set before connecting so the lines of the connect itself are recorded as well; the test
        // about secrets in the log searches them all.
        client.setDebugOutputLevel(DebugLevel::ALL);
        EXPECT_TRUE(client.connect(AuthenticationValues(), JString(u"nick"), JString(u"127.0.0.1")));
        // The order matters: 1024 reports the connection and starts the key exchange, 1048 reports
        // the exchange done and brings on the region request.
        client.onStatusChanged(1024);
        client.onStatusChanged(1048);
    }
    // The reference points into a growing vector, so the next request may invalidate it.
    const Photon::OperationRequest& last() { return client.peer().requests.back(); }
    std::string lastRegion() { return lbText(last().getParameters().getValue(210)); }
};

TEST(LoadBalancingClient, BareHostsGetTheDefaultPortAndAddressesWithAPortAreKept) {
    struct Case {
        nByte protocol;
        const char* address;
        nByte serverType;
        const char* used;
        int state;
    } cases[] = {
        {0, "127.0.0.1", 0, "127.0.0.1:5058", 2},          {0, "127.0.0.1", 1, "127.0.0.1:5055", 5},
        {1, "127.0.0.1", 0, "127.0.0.1:4533", 2},          {1, "127.0.0.1", 1, "127.0.0.1:4530", 5},
        {0, "ns.example.org:7000", 0, "ns.example.org:7000", 2}, {1, "10.0.0.2:9", 1, "10.0.0.2:9", 5},
    };
    for (const Case& c : cases) {
        RecordingListener l;
        RecordingClient client(l, c.protocol);
        ASSERT_TRUE(client.connect(AuthenticationValues(), JString(u"nick"), JString(c.address), c.serverType));
        ASSERT_EQ(client.peer().connects.size(), 1u);
        EXPECT_EQ(client.peer().connects[0], c.used) << c.address;
        EXPECT_EQ(client.getState(), c.state);
        // The stored master address is the text as passed, without the added port, and stays empty
        // when the name server was dialled.
        EXPECT_EQ(PhotonTest::u8(client.getMasterserverAddress()), c.serverType ? c.address : "") << c.address;
        EXPECT_EQ(PhotonTest::u8(client.getLocalPlayer().getName()), "nick");
    }
}

TEST(LoadBalancingClient, ARefusedConnectChangesNothing) {
    RecordingListener l;
    RecordingClient client(l);
    // The peer already exists after construction, so it can be told to refuse before the first
    // connect.
    client.peer().refuse = true;
    AuthenticationValues withSecret;
    withSecret.setSecret(JString(u"old"));
    EXPECT_FALSE(client.connect(withSecret, JString(u"nick"), JString(u"127.0.0.1"), 1));
    EXPECT_EQ(client.getState(), 0);
    EXPECT_EQ(PhotonTest::u8(client.getMasterserverAddress()), "");
    // The secret was not taken: a connect status starts the key exchange.
    client.onStatusChanged(1024);
    EXPECT_EQ(client.peer().keyExchanges, 1);
    EXPECT_TRUE(client.peer().requests.empty());
}

// The full walk is 3 on the name server, 4 leaving it, 5 connecting to the master, 6 connected, 8
// joining the lobby, 9 in it, then 22 and 1 on the way out.
TEST(LoadBalancingClient, TheNameServerHopWalksToTheLobby) {
    NameServerClient n;
    RecordingClient& c = n.client;
    ASSERT_EQ(c.getState(), 3);
    EXPECT_EQ(c.peer().keyExchanges, 1);
    ASSERT_EQ(c.peer().requests.size(), 1u);
    EXPECT_EQ(n.last().getOperationCode(), 220);
    EXPECT_TRUE(c.peer().encrypted.back());
    EXPECT_EQ(lbText(n.last().getParameters().getValue(224)), "1234-abcd");

    // The default mode of the helper is FIRST, so the client picks "eu" and authenticates without
    // asking the listener.
    c.onOperationResponse(lbRegions({"eu", "us"}, {"a:1", "b:2"}));
    EXPECT_EQ(n.last().getOperationCode(), 230);
    EXPECT_EQ(n.lastRegion(), "eu");
    EXPECT_TRUE(c.peer().encrypted.back());

    OperationResponse auth = lbAuthenticated("127.0.0.1:5055");
    auth.addParameter(225, makeStringObject("user-7"));
    auth.addParameter(202, makeStringObject("server nick"));
    // The answer carries all the next hop needs: the master address and the secret. The nickname
    // in it replaces the "nick" given to connect.
    c.onOperationResponse(auth);
    EXPECT_EQ(c.getState(), 4);
    EXPECT_EQ(c.peer().disconnects, 1);
    EXPECT_EQ(n.listener.secret, "s3cr3t-token");
    EXPECT_EQ(PhotonTest::u8(c.getLocalPlayer().getName()), "server nick");

    // Leaving is done in two steps: the client asked for a disconnect above, and only this status
    // makes it dial the master.
    c.onStatusChanged(1025);
    EXPECT_EQ(c.getState(), 5);
    EXPECT_EQ(c.peer().connects.back(), "127.0.0.1:5055");
    c.onStatusChanged(1024);
    EXPECT_EQ(c.getState(), 6);
    EXPECT_EQ(c.peer().keyExchanges, 1);  // the secret is known: no second exchange
    EXPECT_EQ(n.last().getOperationCode(), 230);
    EXPECT_FALSE(c.peer().encrypted.back());
    EXPECT_EQ(lbText(n.last().getParameters().getValue(221)), "s3cr3t-token");
    EXPECT_EQ(lbText(n.last().getParameters().getValue(225)), "");  // the secret stands for the user

    // A bare success is enough on the master. The client goes on to join the lobby with 229 and
    // reports nothing yet.
    c.onOperationResponse(OperationResponse(230, 0));
    EXPECT_EQ(c.getState(), 8);
    EXPECT_EQ(n.last().getOperationCode(), 229);
    EXPECT_TRUE(n.listener.calls.empty());
    c.onOperationResponse(OperationResponse(229, 0));
    EXPECT_EQ(c.getState(), 9);
    // One connect result for the whole walk, and only once the lobby has answered; the name server
    // hop stays hidden from the listener.
    EXPECT_EQ(n.listener.calls, std::vector<std::string>({"connect 0 "}));

    // disconnect() only moves to 22. The listener hears of it when status 1025 confirms it.
    c.disconnect();
    EXPECT_EQ(c.getState(), 22);
    c.onStatusChanged(1025);
    EXPECT_EQ(c.getState(), 1);
    EXPECT_EQ(n.listener.calls.back(), "disconnect");
}

// Status 1025 depends on the state: in 4, 10 and 18 a hop was planned, so the client connects
// onwards; in the other listed states it ends in 1 with a disconnect call. Status 1049 ends the
// connect from 9 but in 12 leads back through 18 without a call. An unknown status such as 1234
// changes nothing.
TEST(LoadBalancingClient, StatusesMoveTheStatesTheyName) {
    struct Case {
        int from;
        int status;
        int to;
        const char* call;  // the listener's last call, "" for none
        int connects;      // hops started
    } cases[] = {
        {19, 1024, 20, "", 0},  {5, 1024, 6, "", 0},   {11, 1024, 12, "", 0},
        {10, 1025, 11, "", 1},  {18, 1025, 19, "", 1}, {4, 1025, 5, "", 1},
        {22, 1025, 1, "disconnect", 0}, {1, 1025, 1, "disconnect", 0}, {9, 1025, 1, "disconnect", 0},
        {9, 1040, 9, "connectionError 1040", 0}, {9, 1027, 9, "warning 1027", 0}, {9, 1030, 9, "clientError 1030", 0},
        {9, -2, 9, "serverError -2", 0}, {9, 1049, 22, "connect 1049 Encryption failed to establish", 0},
        {12, 1049, 18, "", 0},  {9, 1234, 9, "", 0},
    };
    for (const Case& k : cases) {
        RecordingListener l;
        RecordingClient c(l);
        AuthenticationValues v;
        // With a secret known, status 1024 moves on without a key exchange, so 5 can go to 6 in
        // one step.
        v.setSecret(JString(u"x"));
        ASSERT_TRUE(c.connect(v, JString(), JString(u"h:1"), 1));
        // Drops the connect made during set-up, so the count below covers only hops started by the
        // status.
        c.peer().connects.clear();
        c.setState(k.from);
        c.onStatusChanged(k.status);
        EXPECT_EQ(c.getState(), k.to) << k.from << " " << k.status;
        EXPECT_EQ(l.calls.empty() ? "" : l.calls.back(), k.call) << k.from << " " << k.status;
        EXPECT_EQ(int(c.peer().connects.size()), k.connects) << k.from << " " << k.status;
    }
}

// Only the address is missing here; the secret is still sent. The test stops before status 1025,
// so it does not cover the hop that would follow.
TEST(LoadBalancingClient, AnAnswerWithoutAMasterAddressStillLeavesTheNameServer) {
    NameServerClient n;
    n.client.onOperationResponse(lbRegions({"eu"}, {"a:1"}));
    n.client.onOperationResponse(lbAuthenticated(nullptr));
    EXPECT_EQ(n.client.getState(), 4);
    EXPECT_EQ(PhotonTest::u8(n.client.getMasterserverAddress()), "");
    EXPECT_EQ(n.client.peer().disconnects, 1);
}

TEST(LoadBalancingClient, AnAuthenticationErrorEndsTheConnect) {
    NameServerClient n;
    n.client.onOperationResponse(lbRegions({"eu"}, {"a:1"}));
    OperationResponse refused(230, -3);
    refused.setDebugMessage(u"not allowed");
    n.client.onOperationResponse(refused);
    // The client reports the failure at once, asks for a disconnect and waits in 22; no 1025 is
    // given here, so "disconnect" is not among the calls.
    EXPECT_EQ(n.client.getState(), 22);
    EXPECT_EQ(n.client.peer().disconnects, 1);
    EXPECT_EQ(n.listener.calls, std::vector<std::string>({"connect -3 not allowed"}));
    EXPECT_TRUE(n.listener.lines.size() > 0);

    // The same error on the game server goes back to the master first and
    // reaches the cached request's result there.
    RecordingListener l;
    RecordingClient c(l);
    // State 12 is set directly, without any connection, because only the branch taken on the error
    // matters.
    c.setState(12);
    c.onOperationResponse(refused);
    EXPECT_EQ(c.getState(), 18);
    EXPECT_TRUE(l.calls.empty());
}

TEST(LoadBalancingClient, FurtherAuthenticationStepsOnlyWhenTheServerAsksForThem) {
    NameServerClient n;
    n.client.onOperationResponse(lbRegions({"eu"}, {"a:1"}));
    // Two requests by now, the region request and the first authentication. The refused step must
    // add none.
    const size_t sent = n.client.peer().requests.size();
    EXPECT_FALSE(n.client.sendNextAuthenticationStep(AuthenticationValues()));
    EXPECT_EQ(n.client.peer().requests.size(), sent);
    EXPECT_EQ(n.client.getState(), 3);

    OperationResponse step(230, 0);
    Dictionary<JString, Object> data;
    data.put(JString(u"challenge"), makeIntObject(4));
    // A successful answer with parameter 245 is a demand for another step, not the end of
    // authentication: the client goes to 7 and hands the data to the listener.
    step.addParameter(245, ValueObject<Dictionary<JString, Object>>(data));
    n.client.onOperationResponse(step);
    EXPECT_EQ(n.client.getState(), 7);
    EXPECT_TRUE(n.listener.stepData);
    AuthenticationValues next;
    next.setUserID(JString(u"second"));
    EXPECT_TRUE(n.client.sendNextAuthenticationStep(next));
    // Sending the step returns the client to 3, where it waits for the next answer to 230. The new
    // user ID travels in parameter 225.
    EXPECT_EQ(n.client.getState(), 3);
    EXPECT_EQ(n.last().getOperationCode(), 230);
    EXPECT_EQ(lbText(n.last().getParameters().getValue(225)), "second");
}

// Mode 0 needs one key of 32 bytes, mode 10 needs both keys. The dictionary holds the mode under 0
// and the keys under 1 and 2; a null pointer in a case leaves that entry out.
TEST(LoadBalancingClient, EncryptionDataWithoutUsableKeysFailsTheConnect) {
    const std::vector<nByte> key32(32, 7), key16(16, 7);
    struct Case {
        nByte mode;
        const std::vector<nByte>* key1;
        const std::vector<nByte>* key2;
        bool fails;
    } cases[] = {
        {0, &key32, nullptr, false}, {0, &key16, nullptr, true}, {0, nullptr, nullptr, true},
        {10, &key32, &key32, false}, {10, &key32, nullptr, true}, {10, nullptr, &key32, true},
    };
    for (const Case& k : cases) {
        NameServerClient n;
        n.client.onOperationResponse(lbRegions({"eu"}, {"a:1"}));
        Dictionary<nByte, Object> d;
        d.put(0, ValueObject<nByte>(k.mode));
        if (k.key1) d.put(1, makeByteArrayObject(k.key1->data(), int(k.key1->size())));
        if (k.key2) d.put(2, makeByteArrayObject(k.key2->data(), int(k.key2->size())));
        OperationResponse auth = lbAuthenticated();
        auth.addParameter(192, ValueObject<Dictionary<nByte, Object>>(d));
        n.client.onOperationResponse(auth);
        EXPECT_EQ(n.client.getState(), k.fails ? 22 : 4) << int(k.mode);
        // rfind from position 0 is a test for a prefix, so the rest of the message is left open.
        // Comparing with k.fails checks both ways: a good case must not report this error.
        EXPECT_EQ(!n.listener.calls.empty() && n.listener.calls[0].rfind("connect -1 ", 0) == 0, k.fails) << int(k.mode);
    }
}

TEST(LoadBalancingClient, RegionListsThatNameNoRegionFailTheConnect) {
    struct Case {
        // The first case is an empty list; the second has one code for two servers, so codes and
        // addresses cannot be paired.
        std::vector<const char*> codes, servers;
    } cases[] = {{{}, {}}, {{"eu"}, {"a:1", "b:2"}}};
    for (const nByte mode : {LoadBalancing::RegionSelectionMode::FIRST, LoadBalancing::RegionSelectionMode::PING})
        for (const Case& k : cases) {
            NameServerClient n(mode);
            // Taken after the constructor, so equality below means no authentication was sent. In
            // PING mode the list must be refused before a single ping goes out.
            const size_t sent = n.client.peer().requests.size();
            n.client.onOperationResponse(lbRegions(k.codes, k.servers));
            EXPECT_EQ(n.client.peer().requests.size(), sent);
            EXPECT_TRUE(n.client.peer().pinged.empty());
            EXPECT_EQ(n.client.getState(), 22);
            EXPECT_EQ(n.listener.calls, std::vector<std::string>({"connect -1 No region to connect to"}));
        }
    // An error answer is only logged: the client stays on the name server.
    NameServerClient n;
    n.client.onOperationResponse(OperationResponse(220, -2));
    EXPECT_EQ(n.client.getState(), 3);
    EXPECT_TRUE(n.listener.calls.empty());
}

TEST(LoadBalancingClient, RegionModesChooseTheirRegion) {
    NameServerClient select(LoadBalancing::RegionSelectionMode::SELECT);
    const size_t sent = select.client.peer().requests.size();
    // SELECT hands the list to the listener and waits: no request goes out until selectRegion
    // names a region.
    select.client.onOperationResponse(lbRegions({"eu", "us", "asia"}, {"a:1", "b:2", "c:3"}));
    EXPECT_EQ(select.listener.regions, std::vector<std::string>({"eu", "us", "asia"}));
    EXPECT_EQ(select.listener.regionServers, std::vector<std::string>({"a:1", "b:2", "c:3"}));
    EXPECT_EQ(select.client.peer().requests.size(), sent);
    EXPECT_TRUE(select.client.selectRegion(JString(u"us")));
    EXPECT_EQ(select.lastRegion(), "us");

    NameServerClient first;
    // In FIRST mode the call is refused and sends nothing, so the one request is still the region
    // request from the constructor.
    EXPECT_FALSE(first.client.selectRegion(JString(u"us")));
    EXPECT_EQ(first.client.peer().requests.size(), 1u);
    first.client.onOperationResponse(lbRegions({"eu", "us"}, {"a:1", "b:2"}));
    EXPECT_EQ(first.lastRegion(), "eu");
}

TEST(LoadBalancingClient, PingModeWaitsForEveryTimeAndRemembersTheBest) {
    NameServerClient n(LoadBalancing::RegionSelectionMode::PING);
    RecordingClient& c = n.client;
    c.onOperationResponse(lbRegions({"eu", "us", "asia"}, {"a:1", "b:2", "c:3"}));
    EXPECT_EQ(c.peer().pinged, std::vector<std::string>({"a:1", "b:2", "c:3"}));
    const size_t sent = c.peer().requests.size();
    // Five times for each region, in the order eu, us, asia. The totals are 200, 175 and 176, so
    // "us" wins by 1, although its single 40 is worse than all of asia's times.
    const unsigned times[3][5] = {{40, 40, 40, 40, 40}, {30, 40, 35, 35, 35}, {35, 35, 35, 35, 36}};
    c.onPingResponse(JString(u"elsewhere:9"), 1);  // not a region: changes nothing
    int given = 0;
    // The outer loop is the round, so the answers of the regions interleave. The client must stay
    // quiet for 14 answers and authenticate on the 15th, which comes from asia, not from the
    // winner.
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 3; ++i) {
            c.onPingResponse(JString(i == 0 ? u"a:1" : i == 1 ? u"b:2" : u"c:3"), times[i][j]);
            if (++given < 15) {
                ASSERT_EQ(c.peer().requests.size(), sent) << given;
            }
        }
    ASSERT_EQ(c.peer().requests.size(), sent + 1);
    EXPECT_EQ(n.lastRegion(), "us");

    // A second connection of the same client authenticates at once.
    c.disconnect();
    // Completes the disconnect and brings the client back to its idle state before it connects
    // again.
    c.onStatusChanged(1025);
    ASSERT_TRUE(c.connect(AuthenticationValues(), JString(u"nick"), JString(u"127.0.0.1")));
    c.onStatusChanged(1024);
    c.onStatusChanged(1048);
    c.onOperationResponse(lbRegions({"eu", "us", "asia"}, {"a:1", "b:2", "c:3"}));
    // The recorder still holds the three pings of the first connection. A second round would make
    // it six, so 3 shows that the remembered region was used.
    EXPECT_EQ(c.peer().pinged.size(), 3u);
    EXPECT_EQ(n.last().getOperationCode(), 230);
    EXPECT_EQ(n.lastRegion(), "us");
}

TEST(LoadBalancingClient, RaisedEventsCarryTheirTypedPayload) {
    RecordingListener l;
    RecordingClient c(l);
    // A literal 0 could also convert to a null pointer. The bytes below settle it: type 'i' and
    // four bytes of an int.
    EXPECT_TRUE(c.opRaiseEvent(true, 0, 9));
    const Object* content = c.peer().requests.back().getParameters().getValue(245);
    ASSERT_TRUE(content);
    EXPECT_EQ(lbWire(*content), std::vector<nByte>({'i', 0, 0, 0, 0}));
    EXPECT_EQ(ValueObject<nByte>(*c.peer().requests.back().getParameters().getValue(244)).getDataCopy(), 9);

    std::vector<nByte> buffer(31);
    for (int i = 0; i < 31; ++i) buffer[size_t(i)] = nByte(i + 1);
    EXPECT_TRUE(c.opRaiseEvent(false, buffer.data(), 31, 3));
    // Overwrites the caller's buffer after the call. The request must still hold 1 to 31, so the
    // payload may not refer to the caller's memory.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    // Fetched again because the second request may have moved the vector, leaving the earlier
    // pointer dangling.
    content = c.peer().requests.back().getParameters().getValue(245);
    ASSERT_TRUE(content);
    // A byte array is sent as 'x', a four-byte length with the high byte first, here 0 0 0 31, and
    // then the bytes.
    std::vector<nByte> expected = {'x', 0, 0, 0, 31};
    for (int i = 0; i < 31; ++i) expected.push_back(nByte(i + 1));
    EXPECT_EQ(lbWire(*content), expected);
}

TEST(LoadBalancingClient, NetworkTextIsLoggedAsItIsAndTheSecretNever) {
    NameServerClient n;
    n.client.onOperationResponse(lbRegions({"eu"}, {"a:1"}));
    OperationResponse odd(230, 0);
    // Used as a format string, this text would read arguments that do not exist, and %n would even
    // write through one. It has to reach the log as plain data.
    odd.setDebugMessage(u"%n%s%s%ls%d");
    odd.addParameter(221, makeStringObject("s3cr3t-token"));
    odd.addParameter(225, makeStringObject("%n%n%s"));
    odd.addParameter(230, makeStringObject("127.0.0.1:5055"));
    n.client.onOperationResponse(odd);
    // The secret does reach the listener, but through its own callback and not through a log line.
    EXPECT_EQ(n.listener.secret, "s3cr3t-token");
    // Gathered over all lines, since the texts may be in different ones. They also show that
    // logging was on, without which the search for the secret would prove nothing.
    bool debugShown = false, userShown = false;
    for (const std::string& line : n.listener.lines) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        debugShown |= line.find("%n%s%s%ls%d") != std::string::npos;
        userShown |= line.find("Setting userID sent by server: %n%n%s") != std::string::npos;
    }
    EXPECT_TRUE(debugShown);
    EXPECT_TRUE(userShown);
    // Nor on the master, where the secret is sent back.
    n.client.onStatusChanged(1025);
    // This connect sends the authentication that contains the secret, so the log is searched once
    // more from the start.
    n.client.onStatusChanged(1024);
    for (const std::string& line : n.listener.lines) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST(LoadBalancingClient, TheLocalPlayerIsMadeOnce) {
    RecordingListener l;
    RecordingClient c(l);
    // Kept as a reference so the addresses can be compared: a second call must return the same
    // object, not a new or equal one.
    LoadBalancing::MutablePlayer& p = c.getLocalPlayer();
    EXPECT_EQ(&c.getLocalPlayer(), &p);
    // Before a room is joined the local player has the number -1, and setting properties for that
    // number is refused.
    EXPECT_EQ(p.getNumber(), -1);
    EXPECT_EQ(c.getCurrentRoom(), c.getCurrentRoom());
    EXPECT_FALSE(c.opSetPlayerProperties(-1, Hashtable()));
}

}  // namespace
