// The load-balancing peer's request builders: each request, serialised as the
// peer sends it, byte for byte, with its reliability, channel and encryption;
// each read back by the loopback server's request reader to the same keys
// and values; the refusals; the authentication lines; the property filters.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KyNetLbRequest.h"
#include "OperationMessage.h"
#include "Peer.h"
#include "PhotonRecordingPeer.h"
#include "PhotonTestSupport.h"
#include "Utils.h"

namespace LoadBalancingPeerTests {

using namespace ExitGames::Common;
using namespace ExitGames::LoadBalancing;
using ExitGames::Photon::OperationRequest;
using PhotonTest::u8;

// Keeps what the builders hand to opCustom instead of sending it.
class LbRecordingPeer : public Peer {
public:
    // One opCustom call in three forms: the hex for comparison with the table, the raw bytes for
    // the server's reader, and the request itself to check what the reader made of them.
    struct Sent {
        std::string body;  // the request body in hex: code, count, parameters
        std::vector<unsigned char> bytes;
        OperationRequest request;
        bool reliable;
        nByte channel;
        bool encrypt;
    };
    // INFO is the level at which the authentication lines are written, and the test of those lines
    // depends on it.
    explicit LbRecordingPeer(ExitGames::Photon::PhotonListener& listener) : Peer(listener) { setDebugOutputLevel(DebugLevel::INFO); }
    // The builders end in this call, so overriding it catches the finished request before anything
    // is sent. It always returns true, so a builder that returns false has refused by itself.
    bool opCustom(const OperationRequest& request, bool reliable, nByte channel, bool encrypt) override {
        Serializer s;
        EXPECT_TRUE(ExitGames::Photon::Internal::OperationMessage::writeRequestBody(request, s));
        const std::vector<unsigned char> bytes(s.getData(), s.getData() + s.getSize());
        sent.push_back({PhotonTest::hex(bytes), bytes, request, reliable, channel, encrypt});
        return true;
    }
    std::vector<Sent> sent;
};

// The entries go in one by one in the order written. The expected bodies are compared byte for
// byte, so that order shows in them.
Hashtable lbTable(std::initializer_list<std::pair<Object, Object>> entries) {
    Hashtable h;
    for (const auto& e : entries) h.put(e.first, e.second);
    return h;
}

JVector<JString> lbNames(std::initializer_list<const char*> names) {
    JVector<JString> v;
    for (const char* n : names) v.addElement(JString(n));
    return v;
}

// A row that stops after body expects a reliable request on channel 0 without encryption. Only
// rows that differ spell out the last three fields, and they must do so in order: to expect
// encryption, a row has to give reliable and channel too.
struct LbCase {
    const char* name;
    std::function<bool(Peer&)> call;
    const char* body;  // null: nothing is sent and the builder returns false
    bool reliable = true;
    nByte channel = 0;
    bool encrypt = false;
};

}  // namespace LoadBalancingPeerTests

using namespace LoadBalancingPeerTests;

TEST(LoadBalancingPeer, EveryBuilderSendsItsRequest) {
    // Static, so that the lambdas with an empty capture list can use it. Targets are written as a
    // counted array of ints: FC 79 00 02, then 1 and 2 in four bytes each. In the row with caching
    // 10 they are passed as well but do not appear, as that request holds nothing but F7, the
    // caching value.
    static const int targets[] = {1, 2};
    // Only string keys count as custom properties. The byte key 9 is dropped, so the table under
    // F9 has the count 00 01 and holds just "p".
    const Hashtable playerProps = lbTable({{makeStringKeyObject("p"), makeIntObject(1)}, {makeByteKeyObject(9), makeIntObject(2)}});
    // The int key 5 is dropped in the same way. What is left is "c" = 2, as the row that creates
    // an open room and the row that joins a random one show.
    const Hashtable roomProps = lbTable({{makeStringKeyObject("c"), makeIntObject(2)}, {KeyObject<int>(5), makeIntObject(3)}});
    // Open, visible and without a player limit are what a room is anyway, so none of the three is
    // written: the table under F8 holds only "c" and the empty list of lobby properties under FA.
    const RoomOptions open(true, true, 0, roomProps);
    // The opposite of open: both flags false and a limit of 4, so FD, FE and FF all appear in the
    // table. The lobby goes out as D5 with the name and D4 with the type 2. The time of 5 goes out
    // under EB, while the -1 after it leaves no parameter behind, which makes seven in all.
    const RoomOptions full(false, false, 4, Hashtable(), lbNames({"c"}), JString("L"), 2, 5, -1);
    // A lobby type without a lobby name is left out, and so are both times when they are 0.
    // Creating with these options therefore sends four parameters and none of D5, D4 or EB.
    const RoomOptions typeOnly(true, true, 0, Hashtable(), JVector<JString>(), JString(), 3, 0, 0);
    // A secret replaces everything else that identifies the client. The row asks for encryption
    // and passes an application, a version and a region, yet only DD with the secret and D3 are
    // sent, and the request goes out unencrypted.
    AuthenticationValues withSecret;
    withSecret.setSecret(JString("s"));
    // Without a secret, the application, version, region and user are all written, and the
    // encryption asked for is kept. The same values serve opAuthenticateOnce, where the user again
    // goes under E1.
    AuthenticationValues user;
    user.setUserID(JString("u"));
    // The type 0 is written as D9 62 00, so zero counts as a real type here. The data is set but
    // empty, and D6 is left out.
    AuthenticationValues custom;
    custom.setType(0).setParameters(JString("q")).setData(JVector<nByte>());
    JVector<nByte> data;
    data.addElement(7);
    // The counterpart of custom: there is data but there are no parameters, so D6 appears with a
    // length of 1 and the byte 07, and D8 is missing.
    AuthenticationValues customData;
    customData.setType(1).setData(data);
    // Passed as a pointer with a count. A null pointer or a count of 0 makes the builder refuse,
    // and nothing is sent.
    const JString friends[] = {JString("x"), JString("y")};
    // The list is split into two arrays that belong together by position. Names go under D5 as
    // "a", "b" and types under D4 as 01 00. An empty list sends neither key.
    JVector<LobbyStatsRequest> lobbies;
    lobbies.addElement(LobbyStatsRequest(JString("a"), 1));
    lobbies.addElement(LobbyStatsRequest(JString("b"), 0));
    // An empty list and a null pointer are different things to opChangeInterestGroups: the empty
    // one is sent as EF with length 0, the null one leaves EF out altogether.
    JVector<nByte> none, add;
    add.addElement(1), add.addElement(2);

    // A body starts with the operation code in one byte and the parameter count in two, followed
    // by each parameter as key, type tag and value. The first row reads E3, operation 227; 00 01,
    // one parameter; FA, key 250; 6F, the tag; 01, the value. An int takes four bytes, high byte
    // first, so makeIntObject(5) becomes 69 00 00 00 05. Parameters stand in the order in which
    // the builder adds them, so moving one in a builder breaks its row even if the values stay the
    // same.
    const LbCase cases[] = {
        {"create, no options", [](Peer& p) { return p.opCreateRoom(JString(), nullptr, Hashtable()); }, "E3 00 01 FA 6F 01"},
        {"create, name and player properties (string keys only)",
         [&](Peer& p) { return p.opCreateRoom(JString("r"), nullptr, playerProps); },
         "E3 00 03 F9 68 00 01 73 00 01 70 69 00 00 00 01 FA 6F 01 FF 73 00 01 72"},
        {"create, open visible unlimited", [&](Peer& p) { return p.opCreateRoom(JString(), &open, Hashtable()); },
         "E3 00 04 FA 6F 01 F8 68 00 02 73 00 01 63 69 00 00 00 02 62 FA 79 00 00 73 F1 6F 01 E8 6F 01"},
        {"create, closed invisible limited, lobby and times",
         [&](Peer& p) { return p.opCreateRoom(JString(), &full, Hashtable()); },
         "E3 00 07 FA 6F 01 F8 68 00 04 62 FD 6F 00 62 FE 6F 00 62 FF 62 04 62 FA 79 00 01 73 00 01 63 F1 6F 01 "
         "D5 73 00 01 4C D4 62 02 EB 69 00 00 00 05 E8 6F 01"},
        {"create, lobby type without lobby name", [&](Peer& p) { return p.opCreateRoom(JString(), &typeOnly, Hashtable()); },
         "E3 00 04 FA 6F 01 F8 68 00 01 62 FA 79 00 00 73 F1 6F 01 E8 6F 01"},
        {"join with creation: 215 = 1, never 205",
         [&](Peer& p) { return p.opJoinRoom(JString("r"), &typeOnly, Hashtable(), true, 7, 9); },
         "E2 00 06 FA 6F 01 F8 68 00 01 62 FA 79 00 00 73 F1 6F 01 E8 6F 01 FF 73 00 01 72 D7 62 01"},
        {"join a known actor: 215 = 3 and 254, options not sent",
         [&](Peer& p) { return p.opJoinRoom(JString("r"), &full, Hashtable(), false, 3, 4); },
         "E2 00 05 FA 6F 01 FF 73 00 01 72 D7 62 03 FE 69 00 00 00 03 CD 69 00 00 00 04"},
        {"join, actor 0", [](Peer& p) { return p.opJoinRoom(JString("r"), nullptr, Hashtable()); }, "E2 00 02 FA 6F 01 FF 73 00 01 72"},
        {"join, empty name", [](Peer& p) { return p.opJoinRoom(JString(), nullptr, Hashtable()); }, nullptr},
        {"join random",
         [&](Peer& p) { return p.opJoinRandomRoom(roomProps, 8, 1, JString("L"), 0, JString("f")); },
         "E1 00 04 F8 68 00 02 73 00 01 63 69 00 00 00 02 62 FF 62 08 DF 62 01 D5 73 00 01 4C F5 73 00 01 66"},
        {"join random, nothing", [](Peer& p) { return p.opJoinRandomRoom(); }, "E1 00 00"},
        {"event, caching 0, no targets, groups 0",
         [](Peer& p) { return p.opRaiseEvent(false, makeIntObject(5), 9); }, "FD 00 02 F5 69 00 00 00 05 F4 62 09", false},
        {"event, caching 10", [](Peer& p) { return p.opRaiseEvent(false, makeIntObject(5), 9, RaiseEventOptions(3, 10, targets, 2, 0, 0, false, 6)); },
         "FD 00 01 F7 62 0A", true, 3},
        {"event, caching 11", [](Peer& p) { return p.opRaiseEvent(false, makeIntObject(5), 9, RaiseEventOptions(0, 11, nullptr, 0, 0, 0, false, 6)); },
         "FD 00 02 F7 62 0B CD 69 00 00 00 06"},
        {"event, caching 13", [](Peer& p) { return p.opRaiseEvent(false, Object(), 9, RaiseEventOptions(0, 13)); },
         "FD 00 02 F7 62 0D CD 69 00 00 00 00"},
        {"event, a null target pointer with a count",
         [](Peer& p) { return p.opRaiseEvent(true, makeIntObject(5), 9, RaiseEventOptions(0, 0, nullptr, 2)); },
         "FD 00 02 F5 69 00 00 00 05 F4 62 09"},
        {"event, targets, groups, caching and forwarding",
         [](Peer& p) { return p.opRaiseEvent(true, Object(), 1, RaiseEventOptions(2, 4, targets, 2, 1, 3, true)); },
         "FD 00 07 F5 2A F4 62 01 F7 62 04 FC 79 00 02 69 00 00 00 01 00 00 00 02 F6 62 01 F0 62 03 EA 6F 01", true, 2},
        {"authenticate with a secret: 221 (and 211) only, unencrypted",
         [&](Peer& p) { return p.opAuthenticate(JString("a"), JString("v"), true, withSecret, true, JString("eu")); },
         "E6 00 02 D3 6F 01 DD 73 00 01 73"},
        {"authenticate without a secret",
         [&](Peer& p) { return p.opAuthenticate(JString("a"), JString("v"), true, user, false, JString("eu")); },
         "E6 00 04 E0 73 00 01 61 DC 73 00 01 76 D2 73 00 02 65 75 E1 73 00 01 75", true, 0, true},
        {"authenticate, a custom type with parameters and no data",
         [&](Peer& p) { return p.opAuthenticate(JString("a"), JString("v"), false, custom); },
         "E6 00 04 E0 73 00 01 61 DC 73 00 01 76 D9 62 00 D8 73 00 01 71"},
        {"authenticate, a custom type with data",
         [&](Peer& p) { return p.opAuthenticate(JString("a"), JString("v"), false, customData); },
         "E6 00 04 E0 73 00 01 61 DC 73 00 01 76 D9 62 01 D6 78 00 00 00 01 07"},
        {"authenticate once",
         [&](Peer& p) { return p.opAuthenticateOnce(JString("a"), JString("v"), 1, 10, user, true); },
         "E7 00 06 E0 73 00 01 61 DC 73 00 01 76 E1 73 00 01 75 C2 44 00 00 00 01 62 D3 6F 01 C1 62 0A C3 62 01"},
        {"authenticate once, no statistics", [&](Peer& p) { return p.opAuthenticateOnce(JString("a"), JString("v"), 0, 0, user); },
         "E7 00 05 E0 73 00 01 61 DC 73 00 01 76 E1 73 00 01 75 C1 62 00 C3 62 00"},
        {"find friends", [&](Peer& p) { return p.opFindFriends(friends, 2); }, "DE 00 01 01 79 00 02 73 00 01 78 00 01 79"},
        {"find friends, none", [&](Peer& p) { return p.opFindFriends(friends, 0); }, nullptr},
        {"find friends, no array", [](Peer& p) { return p.opFindFriends(nullptr, 3); }, nullptr},
        {"lobby statistics", [&](Peer& p) { return p.opLobbyStats(lobbies); },
         "DD 00 02 D5 79 00 02 73 00 01 61 00 01 62 D4 78 00 00 00 02 01 00"},
        {"lobby statistics, none", [](Peer& p) { return p.opLobbyStats(); }, "DD 00 00"},
        {"interest groups", [&](Peer& p) { return p.opChangeInterestGroups(&none, &add); },
         "F8 00 02 EF 78 00 00 00 00 EE 78 00 00 00 02 01 02"},
        {"interest groups, only to add", [&](Peer& p) { return p.opChangeInterestGroups(nullptr, &add); },
         "F8 00 01 EE 78 00 00 00 02 01 02"},
        {"web call without parameters", [](Peer& p) { return p.opWebRpc(JString("p")); }, "DB 00 02 D1 73 00 01 70 D0 2A"},
        {"web call", [](Peer& p) { return p.opWebRpc(JString("p"), makeIntObject(1)); }, "DB 00 02 D1 73 00 01 70 D0 69 00 00 00 01"},
        {"regions, encrypted", [](Peer& p) { return p.opGetRegions(true, JString("a")); }, "DC 00 01 E0 73 00 01 61", true, 0, true},
        {"player properties, a null sent as it is",
         [](Peer& p) { return p.opSetPlayerProperties(2, lbTable({{makeStringKeyObject("k"), Object()}})); },
         "FC 00 03 FB 68 00 01 73 00 01 6B 2A FE 69 00 00 00 02 FA 6F 01"},
        {"room properties, forwarded", [](Peer& p) { return p.opSetRoomProperties(Hashtable(), true); },
         "FC 00 03 FB 68 00 00 EA 6F 01 FA 6F 01"},
        {"room properties", [](Peer& p) { return p.opSetRoomProperties(Hashtable()); }, "FC 00 02 FB 68 00 00 FA 6F 01"},
        {"join lobby", [](Peer& p) { return p.opJoinLobby(JString("L"), 2); }, "E5 00 02 D5 73 00 01 4C D4 62 02"},
        {"join lobby, a type without a name", [](Peer& p) { return p.opJoinLobby(JString(), 2); }, "E5 00 00"},
        {"leave lobby", [](Peer& p) { return p.opLeaveLobby(); }, "E4 00 00"},
        {"leave room as inactive", [](Peer& p) { return p.opLeaveRoom(true); }, "FE 00 01 E9 6F 01"},
        {"leave room", [](Peer& p) { return p.opLeaveRoom(); }, "FE 00 00"},
    };
    for (const LbCase& c : cases) {
        // Every case gets a new peer, so sent holds the requests of that case alone.
        PhotonRecording::Listener listener;
        LbRecordingPeer peer(listener);
        const bool result = c.call(peer);
        // A refusal has two sides: the builder says false, and nothing has got as far as opCustom.
        if (!c.body) {
            EXPECT_FALSE(result) << c.name;
            EXPECT_TRUE(peer.sent.empty()) << c.name;
            continue;
        }
        EXPECT_TRUE(result) << c.name;
        // Stops the test when there is no request, because the lines below read sent[0].
        ASSERT_EQ(peer.sent.size(), 1u) << c.name;
        EXPECT_EQ(peer.sent[0].body, c.body) << c.name;
        EXPECT_EQ(peer.sent[0].reliable, c.reliable) << c.name;
        EXPECT_EQ(peer.sent[0].channel, c.channel) << c.name;
        EXPECT_EQ(peer.sent[0].encrypt, c.encrypt) << c.name;
        // The server reads the same keys and values, in the order sent.
        KyNetLbRequest decoded;
        ASSERT_EQ(KyNetLbRequest::decode(peer.sent[0].bytes.data(), peer.sent[0].bytes.size(), decoded),
                  KyNetLbRequest::DECODE_OK)
            << c.name;
        // The table the builder filled is the measure for the decoded request, so this half of the
        // check does not depend on the hex strings above.
        const Hashtable& want = peer.sent[0].request.getParameters().getHashtable();
        EXPECT_EQ(decoded.operation, peer.sent[0].request.getOperationCode()) << c.name;
        // The sizes have to agree before the loop, which uses one index for both sides.
        ASSERT_EQ(decoded.parameters.size(), want.getSize()) << c.name;
        // Both sides keep the order of the parameters, so the entries at the same index belong
        // together and a swapped pair would fail.
        for (unsigned i = 0; i < want.getSize(); ++i) {
            // The reader keeps a key as a plain byte. It is wrapped in an Object of type BYTE to
            // be comparable with the key in the table.
            EXPECT_EQ(Object(&decoded.parameters[i].key, TypeCode::BYTE, 0, true), want.getKeys()[i]) << c.name;
            EXPECT_EQ(decoded.parameters[i].value, want.getValueAt(i)) << c.name << " key " << int(decoded.parameters[i].key);
        }
    }
}

// What the server's reader refuses of a request body.
TEST(LoadBalancingPeer, TheServersReaderRefusesUnsoundRequests) {
    // The bodies have the layout of the table in the test above. Apart from the fault a row is
    // named for, they are kept sound: the rows about property keys carry the FA parameter too, so
    // the result comes from the bad key and not from something missing. In the overrunning value
    // the string claims 00 09, nine bytes, and only 61 follows. A parameter that is counted but
    // absent is reported as a bad value, whereas SHORT is the result for a body that ends within
    // the three bytes of code and count.
    const struct {
        const char* name;
        std::vector<unsigned char> body;
        KyNetLbRequest::Result result;
    } cases[] = {
        {"short", {0xE3, 0x00}, KyNetLbRequest::DECODE_SHORT},
        {"unknown operation", {0x01, 0x00, 0x00}, KyNetLbRequest::DECODE_UNKNOWN_OPERATION},
        {"a value that overruns", {0xE3, 0x00, 0x01, 0xFF, 0x73, 0x00, 0x09, 0x61}, KyNetLbRequest::DECODE_BAD_VALUE},
        {"fewer parameters than counted", {0xE3, 0x00, 0x02, 0xFA, 0x6F, 0x01}, KyNetLbRequest::DECODE_BAD_VALUE},
        {"bytes after the parameters", {0xE4, 0x00, 0x00, 0x2A}, KyNetLbRequest::DECODE_TRAILING},
        {"a key the operation does not take", {0xE4, 0x00, 0x01, 0xFF, 0x2A}, KyNetLbRequest::DECODE_UNKNOWN_PARAMETER},
        {"a room name that is a number", {0xE2, 0x00, 0x02, 0xFA, 0x6F, 0x01, 0xFF, 0x69, 0, 0, 0, 1},
         KyNetLbRequest::DECODE_WRONG_TYPE},
        {"a key twice", {0xE3, 0x00, 0x02, 0xFA, 0x6F, 0x01, 0xFA, 0x6F, 0x01}, KyNetLbRequest::DECODE_DUPLICATE},
        {"join without a room name", {0xE2, 0x00, 0x01, 0xFA, 0x6F, 0x01}, KyNetLbRequest::DECODE_MISSING},
        {"authenticate with nothing", {0xE6, 0x00, 0x00}, KyNetLbRequest::DECODE_MISSING},
        {"an event without a code", {0xFD, 0x00, 0x01, 0xF5, 0x2A}, KyNetLbRequest::DECODE_MISSING},
        {"player properties keyed by an int",
         {0xE3, 0x00, 0x02, 0xF9, 0x68, 0x00, 0x01, 0x69, 0, 0, 0, 1, 0x2A, 0xFA, 0x6F, 0x01},
         KyNetLbRequest::DECODE_BAD_PROPERTY_KEY},
        {"room properties under an unknown byte key",
         {0xE3, 0x00, 0x02, 0xFA, 0x6F, 0x01, 0xF8, 0x68, 0x00, 0x01, 0x62, 0x07, 0x2A}, KyNetLbRequest::DECODE_BAD_PROPERTY_KEY},
    };
    for (const auto& c : cases) {
        KyNetLbRequest r;
        // Only the result is compared. What a refused decode leaves in r is not looked at.
        EXPECT_EQ(KyNetLbRequest::decode(c.body.data(), c.body.size(), r), c.result) << c.name;
    }
}

// Both authentications write one INFO line: the request without its values.
TEST(LoadBalancingPeer, AuthenticationLinesShowNoValues) {
    PhotonRecording::Listener listener;
    LbRecordingPeer peer(listener);
    AuthenticationValues values;
    values.setSecret(JString("topsecret")).setUserID(JString("someone"));
    ASSERT_TRUE(peer.opAuthenticate(JString("app"), JString("1.0"), true, values, true));
    // With a secret set, opAuthenticate sends neither the application nor the version nor the
    // user. Clearing it gives the second request those values to carry, so between them the two
    // calls put all four strings at stake.
    values.setSecret(JString());
    ASSERT_TRUE(peer.opAuthenticateOnce(JString("app"), JString("1.0"), 0, 0, values));
    // Exactly two, so the builders may write nothing else at INFO or above. The count also
    // protects the two indexes below.
    ASSERT_EQ(listener.lines.size(), 2u);
    // 230 is the E6 and 231 the E7 that begin the authentication bodies in the table of builders.
    EXPECT_NE(listener.lines[0].find("OperationRequest - operationCode: 230"), std::string::npos) << listener.lines[0];
    EXPECT_NE(listener.lines[1].find("OperationRequest - operationCode: 231"), std::string::npos) << listener.lines[1];
    // Each line is searched for all four strings, including those its own request does not carry.
    for (const std::string& line : listener.lines)
        for (const char* value : {"topsecret", "someone", "app", "1.0"}) EXPECT_EQ(line.find(value), std::string::npos) << line;
}

// The create and join parameters the client caches are those the builders send.
TEST(LoadBalancingPeer, CachedRoomParametersAreTheSentOnes) {
    PhotonRecording::Listener listener;
    LbRecordingPeer peer(listener);
    // One flag is false and there is a limit, so the options leave their own bytes in both bodies.
    // If they were lost on one path, the comparison would show it.
    const RoomOptions options(true, false, 3);
    const Hashtable props = lbTable({{makeStringKeyObject("n"), makeStringObject("v")}});
    ASSERT_TRUE(peer.opCreateRoom(JString("r"), &options, props));
    // The true asks for the room to be created if need be. Without it the options would not be
    // sent with a join, and there would be less to compare.
    ASSERT_TRUE(peer.opJoinRoom(JString("r"), &options, props, true));
    Serializer create, join;
    // The build functions return parameters only. Wrapping them in a request with the operation's
    // own code, 227 to create and 226 to join, gives both sides the same first byte.
    ExitGames::Photon::Internal::OperationMessage::writeRequestBody(
        OperationRequest(227, peer.buildCreateRoomParameters(JString("r"), &options, props)), create);
    // The two zeros at the end stand for the arguments that the opJoinRoom call above leaves to
    // their defaults.
    ExitGames::Photon::Internal::OperationMessage::writeRequestBody(
        OperationRequest(226, peer.buildJoinRoomParameters(JString("r"), &options, props, true, 0, 0)), join);
    // sent follows the order of the calls, so index 0 is the create request and index 1 the join.
    EXPECT_EQ(PhotonTest::hex(std::vector<unsigned char>(create.getData(), create.getData() + create.getSize())), peer.sent[0].body);
    EXPECT_EQ(PhotonTest::hex(std::vector<unsigned char>(join.getData(), join.getData() + join.getSize())), peer.sent[1].body);
}

TEST(LoadBalancingUtils, PropertyFiltersKeepOrder) {
    // The entries cover both filters: string keys with and without a value, a byte key with a
    // value, and an int key without one. The keys that go are taken from between those that stay,
    // so a filter that changed the order would be noticed.
    const Hashtable h = lbTable({{makeStringKeyObject("b"), makeIntObject(1)},
                                 {makeByteKeyObject(255), makeStringObject("n")},
                                 {makeStringKeyObject("a"), Object()},
                                 {KeyObject<int>(7), Object()},
                                 {makeStringKeyObject("c"), makeIntObject(3)}});
    // This filter looks at the key alone: 255 and 7 go because they are not strings, while "a"
    // stays although its value is null.
    EXPECT_EQ(u8(Utils::filterCustomProperties(h).toString()), "{\"b\"=1, \"a\"=NULL, \"c\"=3}");
    // This one looks at the value alone: "a" and 7 go, and the byte key 255 stays. In the text,
    // string keys are quoted and the byte key is not.
    EXPECT_EQ(u8(Utils::removeNullValues(h).toString()), "{\"b\"=1, 255=\"n\", \"c\"=3}");
}
