// The load-balancing value records: their text forms, copies and assignment.
#include <gtest/gtest.h>

#include <string>

#include "AuthenticationValues.h"
#include "FriendInfo.h"
#include "LobbyStatsRequest.h"
#include "LobbyStatsResponse.h"
#include "PhotonTestSupport.h"
#include "RaiseEventOptions.h"
#include "RoomOptions.h"

namespace LoadBalancingRecordsTests {

using namespace ExitGames::Common;
using namespace ExitGames::LoadBalancing;
using PhotonTest::u8;

// One row of the text table. The text is a finished string when the row is built, so the temporary
// records in the table may die before the loop compares them; the name only labels a failure.
struct LbTextCase {
    const char* name;
    JString text;
    const char* expected;
};

}  // namespace LoadBalancingRecordsTests

using namespace LoadBalancingRecordsTests;

TEST(LoadBalancingRecords, TextForms) {
    static const int targets[] = {3, 4};
    Hashtable props;
    props.put(JString("k"), 1);
    JVector<JString> listed;
    listed.addElement(JString("k"));
    AuthenticationValues secret;
    // The setters chain, and "hunter2" is a word that occurs nowhere else in the record, which
    // lets the last check of this test search for it.
    secret.setSecret(JString("hunter2")).setUserID(JString("u"));
    // The two friends show that a vector's text is built from its elements' own text forms, joined
    // by a comma inside brackets.
    JVector<FriendInfo> friends;
    friends.addElement(FriendInfo(JString("a"), false, JString("r")));
    friends.addElement(FriendInfo(JString("b"), true));
    const LbTextCase cases[] = {
        {"default room options", RoomOptions().toString(),
         "{isVisible=true, isOpen=true, maxPlayers=0, customRoomProperties={}, propsListedInLobby=[], lobbyName=\"\", "
         "lobbyType0, playerTtl=0, emptyRoomTtl=0}"},
        {"room options", RoomOptions(false, true, 8, props, listed, JString("L"), 2, 5, 6).toString(true),
         "{isVisible=false, isOpen=true, maxPlayers=8, customRoomProperties={(JString)\"k\"=(int)1}, "
         "propsListedInLobby=[\"k\"], lobbyName=\"L\", lobbyType2, playerTtl=5, emptyRoomTtl=6}"},
        {"event options", RaiseEventOptions(1, 2, targets, 2, 5, 6, true, 7).toString(),
         "{channelID=1, eventCaching=2, targetPlayers=[3, 4], receiverGroup=5, interestGroup6, forwardToWebhook=true, "
         "cacheSliceIndex7}"},
        {"event options, a null target pointer", RaiseEventOptions(0, 0, nullptr, 2).toString(),
         "{channelID=0, eventCaching=0, targetPlayers=[], receiverGroup=0, interestGroup0, forwardToWebhook=false, "
         "cacheSliceIndex0}"},
        {"authentication values, the secret masked", secret.toString(), "{255 \"\" [] \"***\" \"u\"}"},
        {"authentication values, no secret", AuthenticationValues().toString(), "{255 \"\" [] \"\" \"\"}"},
        {"friend offline in a room", FriendInfo(JString("a"), false, JString("r")).toString(), "{a off}"},
        {"friend online, no room", FriendInfo(JString("b"), true).toString(), "{b on, not in a room}"},
        {"friend online in a room", FriendInfo(JString("c"), true, JString("r")).toString(), "{c on, in room r}"},
        {"friends", friends.toString(), "[{a off}, {b on, not in a room}]"},
        {"lobby request", LobbyStatsRequest(JString("L"), 2).toString(), "{name=L, type=2}"},
        {"lobby response", LobbyStatsResponse(JString("L"), 2, 3, 4).toString(), "{name=\"L\", type=2, peerCount=3, roomCount=4}"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const LbTextCase& c : cases) EXPECT_EQ(u8(c.text), c.expected) << c.name;
    // The table pins the mask's exact form; this line holds the rule behind it, that the secret's
    // characters stay out of the text, and it still works if the mask is changed.
    EXPECT_EQ(u8(secret.toString()).find("hunter2"), std::string::npos);
}

TEST(LoadBalancingRecords, CopiesAndAssignment) {
    // Event options share the target array, which neither copy frees.
    int targets[] = {1, 2, 3};
    {
        // The inner scope ends both option objects before the array is read again below.
        RaiseEventOptions a;
        a.setTargetPlayers(targets).setNumTargetPlayers(3);
        const RaiseEventOptions b(a);
        EXPECT_EQ(b.getTargetPlayers(), targets);
        EXPECT_EQ(b.getNumTargetPlayers(), 3);
    }
    // The array lives on the stack, so an options destructor that freed it would break the test by
    // this point.
    EXPECT_EQ(targets[2], 3);

    // Authentication values keep all five fields, an empty data vector too.
    AuthenticationValues v;
    // No data is set, so the copy has to carry over an empty vector beside four filled fields.
    v.setType(1).setParameters(JString("p")).setSecret(JString("s")).setUserID(JString("u"));
    const AuthenticationValues copy(v);
    EXPECT_EQ(copy.getType(), 1);
    EXPECT_EQ(u8(copy.getParameters()), "p");
    EXPECT_EQ(copy.getData().getSize(), 0u);
    EXPECT_EQ(u8(copy.getSecret()), "s");
    EXPECT_EQ(u8(copy.getUserID()), "u");

    // Room options assignment replaces the properties and the list wholesale.
    Hashtable first, second;
    first.put(JString("a"), 1), first.put(JString("b"), 2);
    second.put(JString("c"), 3);
    JVector<JString> names;
    names.addElement(JString("a"));
    // The target starts with properties a and b and one listed name, none of which the assigned
    // value has. A merging assignment would end with three properties and keep the name; replacing
    // leaves only c and an empty list.
    RoomOptions target(true, true, 0, first, names);
    // The right-hand side is a temporary that dies with this statement, so the checks below read
    // what the target holds itself.
    target = RoomOptions(true, true, 0, second);
    EXPECT_EQ(target.getCustomRoomProperties(), second);
    EXPECT_EQ(target.getPropsListedInLobby().getSize(), 0u);
    // The chained setters must still work on an object that has been assigned to, and they bring
    // back the first table and the list.
    target.setMaxPlayers(4).setPlayerTtl(9).setEmptyRoomTtl(10).setCustomRoomProperties(first).setPropsListedInLobby(names);
    EXPECT_EQ(target.getMaxPlayers(), 4);
    EXPECT_EQ(target.getPlayerTtl(), 9);
    EXPECT_EQ(target.getEmptyRoomTtl(), 10);
    EXPECT_EQ(target.getCustomRoomProperties(), first);
    EXPECT_EQ(target.getPropsListedInLobby().getSize(), 1u);

    // Both friends are online, so the room name alone makes the difference: "r" gives true, and
    // leaving it out gives false.
    EXPECT_TRUE(FriendInfo(JString("a"), true, JString("r")).getIsInRoom());
    EXPECT_FALSE(FriendInfo(JString("a"), true).getIsInRoom());
}
