// The loopback server's rooms through its master and game roles: names,
// actor numbers and the join answer's tables, the join and leave events, the
// raised-event relay to its targets with its channel and reliability,
// property changes, the lobby's list following a room, friends by user id,
// and the errors for missing, full and closed rooms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KyNetLbRoles.h"
#include "KyNetLbTestSupport.h"

namespace {

using namespace ExitGames::Common;
using KyNetLbTest::LbEvent;
using KyNetLbTest::LbRolesAnswer;
using KyNetLbTest::LbRolesParams;
using KyNetLbTest::lbEventRead;
using KyNetLbTest::lbRolesBody;
using KyNetLbTest::lbRolesRead;

// Builds the property tables the requests carry. An empty list gives an empty table, which still
// counts as a present parameter.
Object roomsTable(std::initializer_list<std::pair<Object, Object>> entries) {
    Hashtable h;
    for (const auto& e : entries) h.put(e.first, e.second);
    return ValueObject<Hashtable>(h);
}

Object roomsInts(const std::vector<int>& v) { return Object(v.data(), TypeCode::INTEGER, 0, int(v.size()), true); }

// The texts are turned into JString first, because an array of TypeCode::STRING is read back as
// JString elements.
Object roomsStrings(const std::vector<const char*>& texts) {
    std::vector<JString> a;
    for (const char* t : texts) a.emplace_back(t);
    return Object(a.data(), TypeCode::STRING, 0, int(a.size()), true);
}

// One client session of a role: what it asked last, and every message the
// server handed to its mailbox.
struct RoomsClient {
    // Has to be set before the first ask, which calls through it without a check.
    KyNetLbRoles* role = nullptr;
    KyNetLbRoles::Member member;
    // Filled by the callback that RoomsServer::client registers, in order of arrival. Unlike
    // events it is not emptied by ask, so tests clear it before the step they want to watch.
    std::vector<LbEvent> mail;
    std::vector<std::vector<uint8_t>> events;  // sent after its own answers

    // Lets the role handle the request, then calls deliver, so that the messages for other clients
    // are in their mailboxes when ask returns. This holds across roles too: the lobby test finds
    // news in a master client's mail after a request to the game role. The client's own follow-up
    // events land in events instead.
    LbRolesAnswer ask(uint8_t code, const LbRolesParams& params, uint8_t channel = 0, bool reliable = true) {
        const std::vector<uint8_t> body = lbRolesBody(code, params);
        std::vector<uint8_t> response;
        events.clear();
        EXPECT_TRUE(role->handle(body.data(), body.size(), member, channel, reliable, response, events, {}));
        role->deliver();
        // A raised event that succeeds has no response at all. It is shown as a default answer,
        // with code 0 and return code 0, because lbRolesRead needs at least 8 bytes.
        return response.empty() ? LbRolesAnswer() : lbRolesRead(response);
    }
    // Comparing the whole list of codes checks number and order of the messages at once, so an
    // event too many fails a test as well as a missing one.
    std::vector<uint8_t> mailCodes() const {
        std::vector<uint8_t> v;
        for (const LbEvent& e : mail) v.push_back(e.code);
        return v;
    }
};

struct RoomsServer {
    std::shared_ptr<KyNetLbRoles::Shared> shared = std::make_shared<KyNetLbRoles::Shared>();
    KyNetLbRoles master{KyNetLbRoles::ROLE_MASTER, shared};
    KyNetLbRoles game{KyNetLbRoles::ROLE_GAME, shared};
    // Held by pointer, because the delivery callbacks and the tests keep references to the
    // clients. Clients stored directly in the vector would move when it grows, and those
    // references would dangle.
    std::vector<std::unique_ptr<RoomsClient>> clients;

    // This is the address the master returns under key 230 when it sends a client to a room.
    RoomsServer() { shared->options.gameAddress = "127.0.0.1:5056"; }
    // An authenticated client of a role, as user.
    RoomsClient& client(KyNetLbRoles& role, const std::string& user = "") {
        clients.push_back(std::make_unique<RoomsClient>());
        RoomsClient& c = *clients.back();
        c.role = &role;
        // The message bytes carry neither channel nor reliability; both come as arguments beside
        // them and are copied into the event after it is read.
        role.attach(c.member, [&c](uint8_t channel, bool reliable, const std::vector<uint8_t>& m) {
            LbEvent e = lbEventRead(m);
            e.channel = channel;
            e.reliable = reliable;
            c.mail.push_back(e);
        });
        // The secret is put straight into the shared table, so these tests need no name role.
        // Numbers follow the count of clients: the first one gets "secret-1" and, without a given
        // name, "user-1".
        const std::string secret = "secret-" + std::to_string(clients.size());
        shared->userBySecret[secret] = user.empty() ? "user-" + std::to_string(clients.size()) : user;
        EXPECT_EQ(c.ask(230, {{221, makeStringObject(secret.c_str())}}).returnCode, 0);
        return c;
    }
    // A player on the game server in the room name (created when absent).
    RoomsClient& player(const char* name, const LbRolesParams& extra = {}) {
        RoomsClient& c = client(game);
        LbRolesParams p = {{255, makeStringObject(name)}, {250, ValueObject<bool>(true)}};
        p.insert(p.end(), extra.begin(), extra.end());
        // With no room on the server the join is not tried and the room is created. Otherwise a
        // join comes first, and any refusal leads to a create. For an existing room that is full
        // or closed, that create is refused too and the expectation fails, so use player only for
        // rooms that still take players.
        const bool exists = shared->rooms.roomCount() && c.ask(226, p).returnCode == 0;
        if (!exists) EXPECT_EQ(c.ask(227, p).returnCode, 0);
        // Empties the new player's mailbox only. Players already in the room keep the join event
        // this one caused, which is why several tests clear the other mailboxes themselves.
        c.mail.clear();
        return c;
    }
};

TEST(KyNetLbRooms, TheMasterNamesRoomsAndTheGameServerNumbersActors) {
    RoomsServer s;
    RoomsClient& first = s.client(s.master);
    // Without a name under 255 the master makes one up. The answer does not put the room on the
    // server yet: the game role below can still create "room-1".
    const LbRolesAnswer named = first.ask(227, {{250, ValueObject<bool>(true)}});
    EXPECT_EQ(named.returnCode, 0);
    EXPECT_EQ(named.text(255), "room-1");
    EXPECT_EQ(named.text(230), "127.0.0.1:5056");

    RoomsClient& a = s.client(s.game);
    const LbRolesAnswer created =
        a.ask(227, {{255, makeStringObject("room-1")},
                    {250, ValueObject<bool>(true)},
                    {248, roomsTable({{makeByteKeyObject(255), ValueObject<nByte>(4)},
                                      {makeStringKeyObject("Difficulty"), makeIntObject(2)}})},
                    {249, roomsTable({{makeByteKeyObject(255), makeStringObject("a")}})}});
    ASSERT_EQ(created.returnCode, 0);
    // Actor numbers start at 1 in each room, and the creator gets the first.
    EXPECT_EQ(ValueObject<int>(created.params.at(254)).getDataCopy(), 1);
    const Hashtable room = ValueObject<Hashtable>(created.params.at(248)).getDataCopy();
    EXPECT_EQ(ValueObject<nByte>(*room.getValue(makeByteKeyObject(255))).getDataCopy(), 4);
    // The creator hears its own join (event 255) too, as an event that follows its answer.
    ASSERT_EQ(a.events.size(), 1u);
    EXPECT_EQ(lbEventRead(a.events[0]).code, 255);

    // The master now sends the name elsewhere; its next generated name skips it.
    EXPECT_EQ(first.ask(227, {{250, ValueObject<bool>(true)}, {255, makeStringObject("room-1")}}).returnCode, 32766);
    EXPECT_EQ(first.ask(227, {{250, ValueObject<bool>(true)}}).text(255), "room-2");

    RoomsClient& b = s.client(s.game);
    const LbRolesAnswer joined = b.ask(226, {{255, makeStringObject("room-1")},
                                             {250, ValueObject<bool>(true)},
                                             {249, roomsTable({{makeByteKeyObject(255), makeStringObject("b")}})}});
    ASSERT_EQ(joined.returnCode, 0);
    EXPECT_EQ(ValueObject<int>(joined.params.at(254)).getDataCopy(), 2);
    // The table under 249 maps actor numbers, as int keys, to the property table of each player.
    // It holds two entries, so the joiner finds itself in it beside player 1.
    const Hashtable players = ValueObject<Hashtable>(joined.params.at(249)).getDataCopy();
    ASSERT_EQ(players.getSize(), 2u);
    const Object* aProps = players.getValue(KeyObject<int>(1));
    ASSERT_NE(aProps, nullptr);
    // Two tables deep: the entry of actor 1, then its byte key 255, where the creator had stored
    // the name "a".
    EXPECT_EQ(ValueObject<JString>(*ValueObject<Hashtable>(*aProps).getDataCopy().getValue(makeByteKeyObject(255)))
                  .getDataCopy()
                  .toUTF8()
                  .cstr(),
              std::string("a"));
    // Everyone hears the join: the first player by mail, the joiner after its answer.
    ASSERT_EQ(a.mail.size(), 1u);
    EXPECT_EQ(a.mail[0].code, 255);
    EXPECT_EQ(a.mail[0].number(254), 2);
    // The actor list under 252 is the state after the join, so it counts the newcomer: two
    // numbers, not one.
    EXPECT_EQ(ValueObject<int*>(a.mail[0].params.at(252)).getSize(), 2);
    ASSERT_EQ(b.events.size(), 1u);
    EXPECT_EQ(lbEventRead(b.events[0]).number(254), 2);
    // The joiner must not get its join twice, once after its answer and once by mail.
    EXPECT_TRUE(b.mail.empty());
}

TEST(KyNetLbRooms, RoomsThatCannotBeJoinedAreRefused) {
    RoomsServer s;
    // With 255 set to 1 the creator alone fills the room.
    s.player("full", {{248, roomsTable({{makeByteKeyObject(255), ValueObject<nByte>(1)}})}});
    // Key 253 set to false closes the room, so it refuses joiners although it has places left.
    s.player("closed", {{248, roomsTable({{makeByteKeyObject(253), ValueObject<bool>(false)}})}});
    RoomsClient& m = s.client(s.master);
    RoomsClient& g = s.client(s.game);
    // The first six cases put the same question to the master and to the game role and expect the
    // same code, since both look at the same shared rooms. The last one creates a room under a
    // taken name: that is 32766, whether or not the room is full.
    struct Case {
        RoomsClient* who;
        uint8_t code;
        const char* room;
        int returnCode;
    } cases[] = {
        {&m, 226, "missing", 32758}, {&g, 226, "missing", 32758}, {&m, 226, "full", 32765}, {&g, 226, "full", 32765},
        {&m, 226, "closed", 32764},  {&g, 226, "closed", 32764},  {&g, 227, "full", 32766},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.who->ask(k.code, {{255, makeStringObject(k.room)}, {250, ValueObject<bool>(true)}}).returnCode,
                  k.returnCode)
            << k.room << " " << int(k.code);
    // Neither room takes a random joiner; a join-or-create of a missing room goes on.
    EXPECT_EQ(m.ask(225, {}).returnCode, 32760);
    // The same request without key 215 got 32758 in the first case above. With 215 set to 1 a
    // missing room is no reason for the master to refuse.
    EXPECT_EQ(m.ask(226, {{255, makeStringObject("missing")}, {250, ValueObject<bool>(true)}, {215, ValueObject<nByte>(1)}})
                  .returnCode,
              0);
    // Outside a room nothing can be raised, set or left.
    EXPECT_EQ(g.ask(253, {{244, ValueObject<nByte>(1)}}).returnCode, -3);
    // The refused joins above have left g outside any room. A raised event, normally unanswered,
    // does get an answer when it is refused, and so do these two.
    EXPECT_EQ(g.ask(252, {{251, roomsTable({})}}).returnCode, -3);
    EXPECT_EQ(g.ask(254, {}).returnCode, -3);
    // Without an authentication nothing at all.
    RoomsClient stranger;
    // Put together by hand, because RoomsServer::client would authenticate it.
    stranger.role = &s.game;
    s.game.attach(stranger.member, {});
    EXPECT_EQ(stranger.ask(227, {{250, ValueObject<bool>(true)}}).returnCode, -3);
}

TEST(KyNetLbRooms, RaisedEventsReachTheirTargetsOnly) {
    RoomsServer s;
    RoomsClient& a = s.player("r");
    RoomsClient& b = s.player("r");
    RoomsClient& c = s.player("r");
    // This player is actor 1 of its own room, so the number 1 exists twice on the server and
    // targets have to be looked up within the sender's room.
    s.player("elsewhere");
    // The sender is a in each case, and a, b and c are actors 1, 2 and 3. A list under 252 is
    // taken literally, so {1, 3} includes the sender. With neither key the sender is left out. Key
    // 246 set to 1 brings the sender in as well, and set to 2 it picks the master client, here
    // actor 1.
    struct Case {
        const char* what;
        LbRolesParams extra;
        std::vector<bool> heard;  // by a, b, c
    } cases[] = {
        {"a target list", {{252, roomsInts({2})}}, {false, true, false}},
        {"a target list naming the sender", {{252, roomsInts({1, 3})}}, {true, false, true}},
        {"no targets: everyone else", {}, {false, true, true}},
        {"everyone", {{246, ValueObject<nByte>(1)}}, {true, true, true}},
        {"the master client", {{246, ValueObject<nByte>(2)}}, {true, false, false}},
    };
    for (const Case& k : cases) {
        for (RoomsClient* r : {&a, &b, &c}) r->mail.clear();
        LbRolesParams p = {{245, makeIntObject(41)}, {244, ValueObject<nByte>(7)}};
        p.insert(p.end(), k.extra.begin(), k.extra.end());
        // Channel 3 and unreliable differ from the defaults of ask, so finding them again at the
        // receivers shows that they were passed on and not filled in.
        const LbRolesAnswer answer = a.ask(253, p, 3, false);
        EXPECT_EQ(answer.code, 0) << k.what << ": a raised event is not answered";
        RoomsClient* all[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            // The size is asserted before mail[0] is touched below; clients that should hear
            // nothing are skipped after it.
            ASSERT_EQ(all[i]->mail.size(), k.heard[i] ? 1u : 0u) << k.what << " " << i;
            if (!k.heard[i]) continue;
            const LbEvent& e = all[i]->mail[0];
            EXPECT_EQ(e.code, 7) << k.what;
            // Key 254 names the sender, not the receiver, so it is 1 in each mailbox. Key 245
            // carries the content unchanged.
            EXPECT_EQ(e.number(254), 1) << k.what;
            EXPECT_EQ(e.number(245), 41) << k.what;
            EXPECT_EQ(e.channel, 3) << k.what;
            EXPECT_FALSE(e.reliable) << k.what;
        }
    }
}

TEST(KyNetLbRooms, LeavesAndPropertyChangesReachTheOthers) {
    RoomsServer s;
    RoomsClient& a = s.player("r");
    RoomsClient& b = s.player("r");
    RoomsClient& c = s.player("r");
    // Earlier players still hold the join events of later ones, for instance a those of actors 2
    // and 3.
    for (RoomsClient* r : {&a, &b, &c}) r->mail.clear();
    EXPECT_EQ(a.ask(252, {{251, roomsTable({{makeStringKeyObject("Track"), makeIntObject(5)}})}}).returnCode, 0);
    for (RoomsClient* r : {&a, &b, &c}) {
        ASSERT_EQ(r->mailCodes(), std::vector<uint8_t>({253}));
        // Without an actor number in the request the properties belong to the room, and the event
        // says so with 0 under key 253. A missing key would read as -1. The player who made the
        // change hears of it like the others.
        EXPECT_EQ(r->mail[0].number(253), 0);
        EXPECT_TRUE(r->mail[0].table(251).contains(makeStringKeyObject("Track")));
        r->mail.clear();
    }
    EXPECT_EQ(b.ask(252, {{254, makeIntObject(2)}, {251, roomsTable({{makeStringKeyObject("Ready"), ValueObject<bool>(true)}})}})
                  .returnCode,
              0);
    // This time the request named actor 2 under 254, so the event carries 2 as the owner of the
    // changed properties.
    EXPECT_EQ(a.mail.back().number(253), 2);

    for (RoomsClient* r : {&a, &b, &c}) r->mail.clear();
    EXPECT_EQ(b.ask(254, {}).returnCode, 0);
    // The player who leaves gets the answer but no leave event; those still in the room get one
    // each.
    EXPECT_TRUE(b.mail.empty());
    for (RoomsClient* r : {&a, &c}) {
        ASSERT_EQ(r->mailCodes(), std::vector<uint8_t>({254}));
        EXPECT_EQ(r->mail[0].number(254), 2);
        // at throws when the key is absent, so this checks that 233 is there as well as that it is
        // false.
        EXPECT_FALSE(ValueObject<bool>(r->mail[0].params.at(233)).getDataCopy());
    }
    // A session that ends leaves as well; the numbers are not given again.
    s.game.detach(c.member);
    // detach does not go through RoomsClient::ask, so the waiting messages have to be delivered by
    // hand here.
    s.game.deliver();
    EXPECT_EQ(a.mail.back().number(254), 3);
    RoomsClient& d = s.player("r");
    // Only actor 1 is left in the room, yet the newcomer is number 4: the numbers 2 and 3 are used
    // up. Old events that name an actor therefore cannot come to mean a later player.
    EXPECT_EQ(a.mail.back().number(254), 4);
    (void)d;
}

TEST(KyNetLbRooms, JoiningElsewhereLeavesTheFirstRoom) {
    RoomsServer s;
    RoomsClient& alone = s.player("first");
    RoomsClient& host = s.player("second");
    // The first room empties and goes while the second is joined.
    const LbRolesAnswer joined = alone.ask(226, {{255, makeStringObject("second")}, {250, ValueObject<bool>(true)}});
    ASSERT_EQ(joined.returnCode, 0);
    // Numbers belong to a room: the player was 1 in "first" and is 2 in "second", where the host
    // holds 1.
    EXPECT_EQ(ValueObject<int>(joined.params.at(254)).getDataCopy(), 2);
    EXPECT_EQ(ValueObject<Hashtable>(joined.params.at(249)).getDataCopy().getSize(), 2u);
    // Nobody is left in "first", so it goes at once, within the same join request.
    EXPECT_EQ(s.shared->rooms.roomCount(), 1u);
    // Exactly one message: the host hears the join to its own room and nothing of the leave from
    // the other.
    ASSERT_EQ(host.mailCodes(), std::vector<uint8_t>({255}));
    EXPECT_EQ(host.mail[0].number(254), 2);
}

TEST(KyNetLbRooms, TheLobbyListsARoomUntilItEmpties) {
    RoomsServer s;
    RoomsClient& watcher = s.client(s.master);
    watcher.ask(229, {});
    // Joining the lobby brings a list event even when there is no room to show.
    ASSERT_EQ(watcher.events.size(), 1u);
    EXPECT_EQ(lbEventRead(watcher.events[0]).table(222).getSize(), 0u);
    // Key 250 names the custom properties that the lobby may show. "Hidden" is set on the room but
    // not named there, so it must not turn up in the list.
    RoomsClient& a = s.player(
        "r", {{248, roomsTable({{makeByteKeyObject(255), ValueObject<nByte>(4)},
                                {makeStringKeyObject("Private"), makeIntObject(0)},
                                {makeStringKeyObject("Difficulty"), makeIntObject(2)},
                                {makeStringKeyObject("Hidden"), makeIntObject(9)},
                                {makeByteKeyObject(250), roomsStrings({"Private", "Difficulty"})}})}});
    // Asserted before entry is used, since back on an empty mailbox is undefined.
    ASSERT_FALSE(watcher.mail.empty());
    // Reads the room's entry from the watcher's latest message each time it is called, so the same
    // lambda serves after each change. A message without the room gives an empty table.
    const auto entry = [&watcher] {
        const Hashtable rooms = watcher.mail.back().table(222);
        const Object* o = rooms.getValue(makeStringKeyObject("r"));
        return o ? ValueObject<Hashtable>(*o).getDataCopy() : Hashtable();
    };
    // Changes to the list come as event 229, while the first full list after joining the lobby is
    // event 230.
    EXPECT_EQ(watcher.mail.back().code, 229);
    Hashtable listed = entry();
    EXPECT_EQ(ValueObject<nByte>(*listed.getValue(makeByteKeyObject(252))).getDataCopy(), 1);
    EXPECT_EQ(ValueObject<nByte>(*listed.getValue(makeByteKeyObject(255))).getDataCopy(), 4);
    // The room never set 253; it is listed as open by default.
    EXPECT_TRUE(ValueObject<bool>(*listed.getValue(makeByteKeyObject(253))).getDataCopy());
    EXPECT_EQ(ValueObject<int>(*listed.getValue(makeStringKeyObject("Difficulty"))).getDataCopy(), 2);
    // Its value is 0, which must not be mistaken for a property that is not set.
    EXPECT_TRUE(listed.contains(makeStringKeyObject("Private")));
    EXPECT_FALSE(listed.contains(makeStringKeyObject("Hidden")));

    RoomsClient& b = s.player("r");
    // A join alone renews the entry: the player count under 252 goes from 1 to 2 without any
    // property change.
    EXPECT_EQ(ValueObject<nByte>(*entry().getValue(makeByteKeyObject(252))).getDataCopy(), 2);
    // A newcomer to the lobby gets the list with the room in it.
    RoomsClient& late = s.client(s.master);
    late.ask(229, {});
    EXPECT_TRUE(lbEventRead(late.events[0]).table(222).contains(makeStringKeyObject("r")));

    // The empty room goes from the list, from the server and from join-random.
    b.ask(254, {});
    s.game.detach(a.member);
    s.game.deliver();
    // A vanished room is announced by an entry with 251 set to true, rather than by leaving it
    // out. A watcher merges the changes into its list and needs that mark to drop the room.
    EXPECT_TRUE(ValueObject<bool>(*entry().getValue(makeByteKeyObject(251))).getDataCopy());
    EXPECT_EQ(s.shared->rooms.roomCount(), 0u);
    EXPECT_EQ(late.ask(225, {}).returnCode, 32760);
    // Out of the lobby, no more news.
    late.ask(228, {});
    // Cleared after leaving the lobby, so that anything found below must have been sent later.
    late.mail.clear();
    s.player("again");
    EXPECT_TRUE(late.mail.empty());
    EXPECT_FALSE(watcher.mail.empty());
}

TEST(KyNetLbRooms, FriendsAreFoundByUserIdWithTheirRooms) {
    RoomsServer s;
    // The four ids asked for cover the cases: bob is online in a room, carol is online on the
    // master without one, dave never connected, and alice asks about herself.
    RoomsClient& asking = s.client(s.master, "alice");
    RoomsClient& bob = s.client(s.game, "bob");
    ASSERT_EQ(bob.ask(227, {{255, makeStringObject("bobs")}, {250, ValueObject<bool>(true)}}).returnCode, 0);
    s.client(s.master, "carol");
    // The answer holds two arrays in the order of the ids asked for: whether each is online under
    // key 1, and the room name under key 2.
    const LbRolesAnswer found = asking.ask(222, {{1, roomsStrings({"bob", "carol", "dave", "alice"})}});
    ASSERT_EQ(found.returnCode, 0);
    const ValueObject<bool*> online(found.params.at(1));
    ASSERT_EQ(online.getSize(), 4);
    EXPECT_TRUE(online.getDataAddress()[0]);
    EXPECT_TRUE(online.getDataAddress()[1]);
    EXPECT_FALSE(online.getDataAddress()[2]);
    EXPECT_TRUE(online.getDataAddress()[3]);
    // carol is online and dave is not, yet both have an empty room name. Only the array under key
    // 1 tells them apart.
    EXPECT_EQ(found.texts(2), std::vector<std::string>({"bobs", "", "", ""}));
    // Lobby statistics count the rooms and their players in the default lobby.
    const LbRolesAnswer stats = asking.ask(221, {});
    EXPECT_EQ(stats.texts(213), std::vector<std::string>({""}));
    // One room and one player, which are bob's room and bob. alice and carol are connected but in
    // no room, so they do not count.
    EXPECT_EQ(ValueObject<int*>(stats.params.at(229)).getDataAddress()[0], 1);
    EXPECT_EQ(ValueObject<int*>(stats.params.at(228)).getDataAddress()[0], 1);
}

}  // namespace
