// The loopback server's name and master roles: the region list, the
// anonymous authentication answered with a secret and the master's address,
// the master's check of that secret, the lobby join and its room-list event,
// and the options that make the name role refuse.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common.h"
#include "DeSerializer.h"
#include "KyNetLbRoles.h"
#include "KyNetLbTestSupport.h"
#include "Serializer.h"

namespace {

using namespace ExitGames::Common;

using KyNetLbTest::LbRolesAnswer;
using KyNetLbTest::LbRolesParams;
using KyNetLbTest::lbRolesBody;
using KyNetLbTest::lbRolesRead;

// Both roles are built on one Shared object, so a secret handed out by the name role is known to
// the master. The field order matters: members are initialized in the order they are declared, so
// shared has to stand before the two roles that take it.
struct LbRolesServer {
    std::shared_ptr<KyNetLbRoles::Shared> shared = std::make_shared<KyNetLbRoles::Shared>();
    KyNetLbRoles name{KyNetLbRoles::ROLE_NAME, shared};
    KyNetLbRoles master{KyNetLbRoles::ROLE_MASTER, shared};
    std::vector<std::vector<uint8_t>> events;
    LbRolesServer() { shared->options.regions = {{"eu", "127.0.0.1:5055"}, {"us", "127.0.0.2:5055"}}; }

    // Sends one request on channel 0, reliably, and reads the answer. The event list is emptied
    // first, so afterwards it holds just what this request caused; a test that needs earlier
    // events has to look before it asks again.
    LbRolesAnswer ask(KyNetLbRoles& role, KyNetLbRoles::Member& member, uint8_t code, const LbRolesParams& params) {
        const std::vector<uint8_t> body = lbRolesBody(code, params);
        std::vector<uint8_t> response;
        events.clear();
        EXPECT_TRUE(role.handle(body.data(), body.size(), member, 0, true, response, events, {}));
        return lbRolesRead(response);
    }
    // Uses a new Member for each call, so two authentications share nothing but the server's
    // state. A refused region still comes back as a readable answer with its return code.
    LbRolesAnswer authenticateAnonymously(const char* region) {
        KyNetLbRoles::Member a;
        return ask(name, a, 230,
                   {{224, makeStringObject("8d6a-11ee")}, {220, makeStringObject("Steam - 1.1.1")},
                    {210, makeStringObject(region)}});
    }
};

TEST(KyNetLbRoles, TheNameRoleListsRegionsAndHandsOutASecretWithTheMaster) {
    LbRolesServer s;
    KyNetLbRoles::Member a;
    const LbRolesAnswer regions = s.ask(s.name, a, 220, {{224, makeStringObject("8d6a-11ee")}});
    EXPECT_EQ(regions.returnCode, 0);
    // The names under 210 and the addresses under 230 are parallel arrays: index 1 is "us" in the
    // one and its address in the other.
    EXPECT_EQ(regions.texts(210), std::vector<std::string>({"eu", "us"}));
    EXPECT_EQ(regions.texts(230), std::vector<std::string>({"127.0.0.1:5055", "127.0.0.2:5055"}));

    const LbRolesAnswer first = s.authenticateAnonymously("us");
    EXPECT_EQ(first.returnCode, 0);
    EXPECT_EQ(first.text(230), "127.0.0.2:5055");
    EXPECT_EQ(first.text(221).size(), 32u);
    const LbRolesAnswer second = s.authenticateAnonymously("eu");
    // Both the secret (221) and the user id (225) must differ between two anonymous clients, or
    // the master could not tell them apart.
    EXPECT_NE(second.text(221), first.text(221));
    EXPECT_NE(second.text(225), first.text(225));

    // An unlisted region is still a request the role serves: handle returns true and the refusal
    // travels in the return code.
    EXPECT_EQ(s.authenticateAnonymously("mars").returnCode, 32756);
    // What the name role does not serve is left to the server.
    const std::vector<uint8_t> join = lbRolesBody(229, {});
    std::vector<uint8_t> response;
    EXPECT_FALSE(s.name.handle(join.data(), join.size(), a, 0, true, response, s.events, {}));
    EXPECT_TRUE(response.empty());
}

TEST(KyNetLbRoles, OptionsMakeTheNameRoleRefuse) {
    LbRolesServer s;
    KyNetLbRoles::Member a;
    s.shared->options.regions.clear();
    const LbRolesAnswer empty = s.ask(s.name, a, 220, {{224, makeStringObject("x")}});
    EXPECT_EQ(empty.returnCode, 0);
    EXPECT_TRUE(empty.texts(210).empty());
    // texts gives an empty list for an absent key as well as for an empty array, so the key itself
    // is checked here.
    EXPECT_TRUE(empty.params.count(230));
    s.shared->options.regionsError = 32756;
    s.shared->options.authenticationError = -3;
    const LbRolesAnswer regions = s.ask(s.name, a, 220, {{224, makeStringObject("x")}});
    EXPECT_EQ(regions.returnCode, 32756);
    EXPECT_EQ(regions.debug, "refused by the test server");
    // The region list is still empty, yet the code is the option's -3 and not the 32756 that an
    // unlisted region gets.
    EXPECT_EQ(s.authenticateAnonymously("eu").returnCode, -3);
    // A request that does not read.
    EXPECT_EQ(s.ask(s.name, a, 220, {{99, makeStringObject("x")}}).returnCode, -2);
}

TEST(KyNetLbRoles, TheMasterTakesOnlyItsSecretsAndThenTheLobby) {
    LbRolesServer s;
    const std::string secret = s.authenticateAnonymously("eu").text(221);
    KyNetLbRoles::Member authenticated;
    // Attached without a delivery function. The lobby's first list still reaches the test, since
    // it comes back through the events argument of the request itself.
    s.master.attach(authenticated, {});
    EXPECT_EQ(s.ask(s.master, authenticated, 229, {}).returnCode, -3);
    EXPECT_TRUE(s.events.empty());
    // A wrong secret leaves the member unauthenticated but able to try again, as the next request
    // shows.
    EXPECT_EQ(s.ask(s.master, authenticated, 230, {{221, makeStringObject("forged")}}).returnCode, 32767);
    EXPECT_FALSE(authenticated.authenticated);
    const LbRolesAnswer auth =
        s.ask(s.master, authenticated, 230, {{221, makeStringObject(secret.c_str())}, {211, ValueObject<bool>(true)}});
    EXPECT_EQ(auth.returnCode, 0);
    EXPECT_TRUE(authenticated.authenticated);
    // rfind with position 0 can match at the very start only, so this is a prefix test.
    EXPECT_EQ(auth.text(225).rfind("anonymous-", 0), 0u);

    EXPECT_EQ(s.ask(s.master, authenticated, 229, {}).returnCode, 0);
    ASSERT_EQ(s.events.size(), 1u);
    const std::vector<uint8_t>& e = s.events[0];
    ASSERT_GE(e.size(), 6u);
    // The event's head: 0xF3, message type 4, event code 230, the parameter count 0 1 with the
    // high byte first, and the first key, 222. Its value starts at byte 6.
    EXPECT_EQ(std::vector<uint8_t>(e.begin(), e.begin() + 6), std::vector<uint8_t>({0xF3, 4, 230, 0, 1, 222}));
    DeSerializer r(e.data() + 6, int(e.size() - 6));
    Object rooms;
    ASSERT_TRUE(r.popValue(rooms));
    EXPECT_EQ(rooms.getType(), TypeCode::HASHTABLE);
    EXPECT_EQ(s.ask(s.master, authenticated, 228, {}).returnCode, 0);
}

}  // namespace
