// The game's message bodies: the packed position and rotation, the
// controls, the waiting-room answer's entries and names, the finished
// flag, the reads refused for a wrong code or a short body, and what the
// send helpers hand the back end.
#include <gtest/gtest.h>

#include "KyDriverFinishedReplicationMsg.h"
#include "KyDriverLocationReplicationMsg.h"
#include "KyDriverRecoverReplicationMsg.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyNetLoopback.h"
#include "KyStateResponseMsg.h"
#include "KySynchronizeResponseMsg.h"
#include "KyTimeSyncResponseMsg.h"
#include "KyWaitingRoomResponseMsg.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {
using Loc = KyDriverLocationReplicationMsg;

// Serialises a message the way the send path sees it: getSize() fixes the length and write() must
// fill it. The 0xAA fill makes a byte that write() skips stand out from a genuine zero.
std::vector<uint8_t> bytesOf(const KyNetGameMsg& msg) {
    std::vector<uint8_t> out(size_t(msg.getSize()), 0xAA);
    msg.write(out.data());
    return out;
}

// A position packs into 64 bits in steps of 1/256: x in the top 22 bits, y in the next 22, z in
// the low 20. Each field is two's complement, so x and y cover -8192 up to just under 8192 and z
// covers -2048 up to just under 2048. A value past the end is not clamped: 8192 * 256 is 0x200000,
// the sign bit of a 22-bit field, and unpacks as -8192.
TEST(KyNetGameMsgPacking, PositionsKeepTheirBitsAndWrapOutsideTheRange) {
    struct Case {
        KyVector3 in;
        uint64_t packed;
        KyVector3 out;
    } cases[] = {
        {{0, 0, 0}, 0, {0, 0, 0}},
        {{-1.0f / 256.0f, 0, 0}, 0xFFFFFC0000000000ull, {-1.0f / 256.0f, 0, 0}},
        {{0, -1.0f / 256.0f, 0}, 0x3FFFFFull << 20, {0, -1.0f / 256.0f, 0}},
        {{0, 0, -1.0f / 256.0f}, 0xFFFFFull, {0, 0, -1.0f / 256.0f}},
        {{8192.0f, 0, 0}, uint64_t(0x200000) << 42, {-8192.0f, 0, 0}},
        {{0, 0, 2048.0f}, 0x80000ull, {0, 0, -2048.0f}},
        // Truncation toward zero: 1.5/256 and -1.5/256 both lose their half.
        {{1.5f / 256.0f, -1.5f / 256.0f, 0}, (1ull << 42) | (0x3FFFFFull << 20), {1.0f / 256.0f, -1.0f / 256.0f, 0}},
        {{-8192.0f, -8192.0f, -2048.0f}, 0x8000020000080000ull, {-8192.0f, -8192.0f, -2048.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Loc::packPosition(c.in), c.packed) << c.in.x << " " << c.in.y << " " << c.in.z;
        const KyVector3 back = Loc::unpackPosition(c.packed);
        EXPECT_EQ(back.x, c.out.x);
        EXPECT_EQ(back.y, c.out.y);
        EXPECT_EQ(back.z, c.out.z);
    }
    // The largest x still in range: 8191.99 * 256 is cut to 2097149, which unpacks to about
    // 8191.988, less than one step away. The lower ends of y and z are exact.
    const KyVector3 edge = Loc::unpackPosition(Loc::packPosition({8191.99f, -8192.0f, -2048.0f}));
    EXPECT_NEAR(edge.x, 8191.99f, 1.0f / 256.0f);
    EXPECT_EQ(edge.y, -8192.0f);
    EXPECT_EQ(edge.z, -2048.0f);

    Loc zero;
    // The packed position fills the first eight bytes of the body. They must be written zeros,
    // since the buffer started as 0xAA.
    const std::vector<uint8_t> body = bytesOf(zero);
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 8), std::vector<uint8_t>(8, 0));
}

// Converting a NaN or an out-of-range float to an integer is undefined in C++, so the packers have
// to hold the value within bounds first. NaN becomes 0, and infinity lands on the same bound as
// any other huge value of its sign.
TEST(KyNetGameMsgPacking, NotANumberAndHugeValuesPackWithoutUndefinedConversions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Loc::packPosition({nan, nan, nan}), 0u);
    EXPECT_EQ(Loc::packRotation({nan, nan, nan}), 0u);
    EXPECT_EQ(Loc::packControl(nan), 0);
    // Out of every range: the low bits of the held value, the same each time.
    EXPECT_EQ(Loc::packPosition({inf, 0, 0}), Loc::packPosition({1e30f, 0, 0}));
    EXPECT_EQ(Loc::packRotation({-inf, 0, 0}), Loc::packRotation({-1e30f, 0, 0}));
    Loc huge;
    huge.linearVelocity = {1e20f, -inf, nan};
    huge.steering = 1e9f;
    const std::vector<uint8_t> body = bytesOf(huge);
    // Linear velocity starts at offset 12 with two bytes per axis, so offset 16 is z, the
    // component set to NaN.
    EXPECT_EQ(KyNetGameMsg::getU16(body.data() + 16), 0u) << "NaN velocity";
    // The 32-bit helper saturates at the ends of its type, but the 64-bit one stops at 2^62 in
    // magnitude, not at INT64_MIN. Code that relies on the held value must use that bound.
    EXPECT_EQ(KyNetGameMsg::truncInt32(1e20), INT32_MAX);
    EXPECT_EQ(KyNetGameMsg::truncInt32(-1e20), INT32_MIN);
    EXPECT_EQ(KyNetGameMsg::truncInt64(-1e30), -(int64_t(1) << 62));
}

TEST(KyNetGameMsgPacking, RotationsAndControls) {
    const float pi = 3.14159265f;
    const uint32_t packed = Loc::packRotation({-pi, 0, 0});
    // x takes the top ten bits in steps of 1/64. The signed shift brings the sign down with it:
    // -pi * 64 is -201.06, cut to -201, which unpacks to -3.140625.
    EXPECT_EQ(int32_t(packed) >> 22, -201);
    EXPECT_EQ(Loc::unpackRotation(packed).x, -3.140625f);
    // y and z use the finer step of 1/128. 7.99 * 128 is 1022.72 and loses its fraction, while 1.0
    // and -2.5 are whole numbers of steps and return exactly.
    const KyVector3 r = Loc::unpackRotation(Loc::packRotation({1.0f, -2.5f, 7.99f}));
    EXPECT_EQ(r.x, 64.0f / 64.0f);
    EXPECT_EQ(r.y, -320.0f / 128.0f);
    EXPECT_EQ(r.z, 1022.0f / 128.0f);

    // Controls round to the nearest step where positions truncate. Full deflection is 127, so 0.5
    // gives 63.5 and is stored as 64, and 0.004 gives 0.508 and is stored as 1 instead of
    // vanishing.
    struct Control {
        float in;
        int8_t stored;
        float out;
    } controls[] = {{-0.5f, -64, -64 * Loc::kControlStep}, {0.5f, 64, 64 * Loc::kControlStep}, {-1.0f, -127, -1.0f},
                    {1.0f, 127, 1.0f}, {0.004f, 1, Loc::kControlStep}, {0.0f, 0, 0.0f}};
    for (const Control& c : controls) {
        Loc m;
        m.steering = c.in;
        // Throttle carries the opposite sign, so each case also checks that rounding is symmetric
        // about zero.
        m.throttle = -c.in;
        const std::vector<uint8_t> body = bytesOf(m);
        EXPECT_EQ(int8_t(body[24]), c.stored) << c.in;
        EXPECT_EQ(int8_t(body[25]), int8_t(-c.stored)) << c.in;
        Loc back;
        back.read(body.data());
        EXPECT_NEAR(back.steering, c.out, 1e-6f) << c.in;
    }
}

TEST(KyNetGameMsgLayout, LocationAndRecoverRoundTripAtTheirOffsets) {
    // The position and velocity values are whole multiples of their steps, so the checks after
    // reading can ask for exact equality. For example, 100.5 is 25728 / 256 and -0.125 is -256 /
    // 2048.
    Loc m;
    m.position = {100.5f, -20.25f, 3.0f};
    m.rotation = {0.5f, -0.25f, 1.5f};
    m.linearVelocity = {27.0f, -1.5f, 0.25f};
    m.angularVelocity = {0.5f, -0.125f, 2.0f};
    m.steering = 0.25f;
    m.throttle = 1.0f;
    m.boostAvailable = true;
    m.time = 0x01020304;
    const std::vector<uint8_t> body = bytesOf(m);
    ASSERT_EQ(body.size(), 31u);
    // Linear velocity is stored in steps of 1/128 and angular velocity in steps of 1/2048, both as
    // signed 16-bit values. Offset 12 is linear x and offset 22 is angular z.
    EXPECT_EQ(int16_t(KyNetGameMsg::getU16(body.data() + 12)), 27 * 128);
    EXPECT_EQ(int16_t(KyNetGameMsg::getU16(body.data() + 22)), 2 * 2048);
    EXPECT_EQ(body[26], 2) << "boost available only";
    // The time sits at the odd offset 27, low byte first, so it has to be assembled from bytes and
    // not read through an aligned pointer.
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 27, body.end()), std::vector<uint8_t>({4, 3, 2, 1}));
    Loc back;
    ASSERT_TRUE(readNetGameMsg(KyNetGameMsg::kDriverLocation, body.data(), 31, back));
    EXPECT_EQ(back.position.x, 100.5f);
    EXPECT_EQ(back.linearVelocity.y, -1.5f);
    EXPECT_EQ(back.angularVelocity.y, -0.125f);
    EXPECT_TRUE(back.boostAvailable);
    EXPECT_FALSE(back.boosting);
    EXPECT_EQ(back.time, 0x01020304u);

    KyDriverRecoverReplicationMsg recover;
    recover.position = {-5.0f, 6.0f, 0.5f};
    recover.rotation = {0, 0, -1.0f};
    recover.time = 77;
    const std::vector<uint8_t> rb = bytesOf(recover);
    // Eight bytes of position, four of rotation and four of time. The position uses the same
    // packing as the location message, so a change to packPosition alters both bodies.
    ASSERT_EQ(rb.size(), 16u);
    EXPECT_EQ(KyNetGameMsg::getU64(rb.data()), Loc::packPosition(recover.position));
    KyDriverRecoverReplicationMsg rback;
    rback.read(rb.data());
    EXPECT_EQ(rback.position.y, 6.0f);
    EXPECT_EQ(rback.rotation.z, -1.0f);
    EXPECT_EQ(rback.time, 77u);
}

TEST(KyNetGameMsgLayout, ReadsRefuseAnotherCodeOrAShortBodyAndLeaveTheMessage) {
    KyTimeSyncResponseMsg t;
    t.requesterTime = 5;
    const std::vector<uint8_t> body = {1, 0, 0, 0, 2, 0, 0, 0};
    // The three refusals come before the successful read because they share t: its requesterTime
    // of 5 shows that a refused read wrote nothing. They cover a wrong code, a body one byte
    // short, and a null body of size zero.
    EXPECT_FALSE(readNetGameMsg(KyNetGameMsg::kTimeSyncRequest, body.data(), 8, t));
    EXPECT_FALSE(readNetGameMsg(KyNetGameMsg::kTimeSyncResponse, body.data(), 7, t));
    EXPECT_FALSE(readNetGameMsg(KyNetGameMsg::kTimeSyncResponse, nullptr, 0, t));
    EXPECT_EQ(t.requesterTime, 5u);
    EXPECT_TRUE(readNetGameMsg(KyNetGameMsg::kTimeSyncResponse, body.data(), 8, t));
    EXPECT_EQ(t.requesterTime, 1u);
    EXPECT_EQ(t.responderTime, 2u);

    KyStateResponseMsg s;
    s.inLobby = 1;
    s.gameState = KyStateResponseMsg::kPlaying;
    s.chosenTrack = 4;
    s.elapsed = 1.5f;
    const std::vector<uint8_t> sb = bytesOf(s);
    ASSERT_EQ(sb.size(), 7u);
    KyStateResponseMsg sback;
    ASSERT_TRUE(readNetGameMsg(KyNetGameMsg::kStateResponse, sb.data(), 7, sback));
    EXPECT_EQ(sback.gameState, 3);
    EXPECT_EQ(sback.elapsed, 1.5f);

    KySynchronizeResponseMsg y;
    y.raceNumber = 3;
    y.matchSeed = 0xDEADBEEF;
    y.difficulty = -1;
    const std::vector<uint8_t> yb = bytesOf(y);
    ASSERT_EQ(yb.size(), 17u);
    // The difficulty is the last byte and is signed: -1 travels as 0xFF and must come back as -1,
    // not 255.
    EXPECT_EQ(yb[16], 0xFF);
    KySynchronizeResponseMsg yback;
    ASSERT_TRUE(readNetGameMsg(KyNetGameMsg::kSynchronizeResponse, yb.data(), 17, yback));
    EXPECT_EQ(yback.matchSeed, 0xDEADBEEFu);
    EXPECT_EQ(yback.difficulty, -1);
}

// Any reader must take a nonzero flag byte as true, not just 1. Writing the message again
// normalises it, so a 2 received is not passed on as a 2.
TEST(KyNetGameMsgLayout, AFinishedFlagOfTwoReadsAsOut) {
    std::vector<uint8_t> body(9, 0);
    KyNetGameMsg::putF32(body.data(), 95.5f);
    KyNetGameMsg::putF32(body.data() + 4, 30.25f);
    body[8] = 2;
    KyDriverFinishedReplicationMsg f;
    ASSERT_TRUE(readNetGameMsg(KyNetGameMsg::kDriverFinished, body.data(), 9, f));
    EXPECT_TRUE(f.dnf);
    EXPECT_EQ(f.totalTime, 95.5f);
    EXPECT_EQ(f.bestTime, 30.25f);
    EXPECT_EQ(bytesOf(f)[8], 1) << "written back as 1";
}

// Lookup tables for turning hashes back into names. Boats and drivers are keyed by name, while
// decals are rows with the name in column 0 below a header row.
struct WaitingRoomTables {
    KyJsonContainer boats, drivers, decals;
    WaitingRoomTables() {
        boats["Default"].makeObject();
        boats["Sample"].makeObject();
        drivers["Ace"].makeObject();
        decals[0][0].putValue("Name");
        decals[1][0].putValue("Chicken");
        decals[2][0].putValue("Flames");
    }
};

// The body is 30 fixed bytes, the last of them the entry count, followed by four bytes per entry.
// The count is capped at 8 before the size is checked, so an announced 10 needs 30 + 4 * 8 = 62
// bytes and not 70.
TEST(KyNetGameMsgWaitingRoom, EntriesAreCappedAndTheBodyMustHoldThem) {
    KyWaitingRoomResponseMsg empty;
    EXPECT_EQ(empty.getSize(), 30);
    const std::vector<uint8_t> eb = bytesOf(empty);
    EXPECT_EQ(eb[29], 0);

    // A body announcing 10 entries with room for 8.
    std::vector<uint8_t> body(30 + 4 * 8, 0);
    body[0] = 2;
    body[29] = 10;
    for (int i = 0; i < 8; ++i) KyNetGameMsg::putU32(body.data() + 30 + 4 * i, 100u + uint32_t(i));
    struct Size {
        // 29 bytes stop just before the count, 61 cut the eighth entry short, and 62 are exactly
        // enough.
        int32_t size;
        bool read;
    } sizes[] = {{29, false}, {30 + 4 * 8 - 1, false}, {30 + 4 * 8, true}};
    for (const Size& s : sizes) {
        KyWaitingRoomResponseMsg m;
        EXPECT_EQ(readNetGameMsg(KyNetGameMsg::kWaitingRoomResponse, body.data(), s.size, m), s.read) << s.size;
        // The body says difficulty 2, so a value still at the default of -1 proves the refused
        // read stopped before storing anything.
        if (!s.read) EXPECT_EQ(m.difficulty, -1) << "untouched";
    }
    KyWaitingRoomResponseMsg m;
    ASSERT_TRUE(readNetGameMsg(KyNetGameMsg::kWaitingRoomResponse, body.data(), int32_t(body.size()), m));
    EXPECT_EQ(m.entryCount, 8);
    EXPECT_EQ(m.entries[7], 107u);
    EXPECT_EQ(m.getSize(), 30 + 32);

    // n = 3 needs 42 bytes, not 62.
    body[29] = 3;
    KyWaitingRoomResponseMsg three;
    EXPECT_FALSE(readNetGameMsg(KyNetGameMsg::kWaitingRoomResponse, body.data(), 41, three));
    EXPECT_TRUE(readNetGameMsg(KyNetGameMsg::kWaitingRoomResponse, body.data(), 42, three));
    EXPECT_EQ(three.entryCount, 3);
}

TEST(KyNetGameMsgWaitingRoom, NamesTravelAsHashesAndComeBackFromTheTables) {
    WaitingRoomTables tables;
    KyWaitingRoomResponseMsg m;
    m.difficulty = 1;
    m.boatName = "Sample";
    m.driverName = "Ace";
    m.decalName = "Flames";
    m.decalNumber = 7;
    m.colors[1] = KyColor(1, 2, 3, 4);
    // 513 is 0x0201, whose two bytes differ, so a swapped byte order would show up as 258.
    m.points = 513;
    m.votingClosed = 1;
    m.entryCount = 2;
    m.entries[0] = hashFnv32("A");
    m.entries[1] = hashFnv32("B");
    const std::vector<uint8_t> body = bytesOf(m);
    ASSERT_EQ(body.size(), 38u);
    EXPECT_EQ(KyNetGameMsg::getU32(body.data() + 1), hashFnv32("Sample"));
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 18, body.begin() + 22), std::vector<uint8_t>({1, 2, 3, 4}));
    EXPECT_EQ(KyNetGameMsg::getU16(body.data() + 26), 513);

    KyWaitingRoomResponseMsg back;
    // The body holds only hashes, so this overload needs the tables to find the names again.
    // Entries have no table here and stay as hashes.
    back.read(body.data(), tables.boats, tables.drivers, tables.decals);
    EXPECT_EQ(back.boatName, "Sample");
    EXPECT_EQ(back.driverName, "Ace");
    EXPECT_EQ(back.decalName, "Flames");
    EXPECT_EQ(back.colors[1].b, 3);
    EXPECT_EQ(back.entries[1], hashFnv32("B"));

    m.boatName = "Unknown";
    KyWaitingRoomResponseMsg unknown;
    // A hash that matches no key, or a table that is null, leaves the name empty and does not fail
    // the read. The temporary body lives until the end of this statement, long enough for the
    // call.
    unknown.read(bytesOf(m).data(), tables.boats, tables.drivers, KyJsonContainer::null);
    EXPECT_EQ(unknown.boatName, "");
    EXPECT_EQ(unknown.decalName, "") << "no decals sheet";
}

TEST(KyNetGameMsgSending, HelpersHandTheBackEndBodiesIdsAndSignals) {
    KyNetLoopback net;
    net.loopBack = false;
    KyDriverFinishedReplicationMsg f;
    f.totalTime = 1.0f;
    // Driver messages put a four-byte driver id, low byte first, ahead of the body: 4 + 9 gives
    // the 13 bytes checked below. Leaving out the last argument sends unreliably.
    sendNetGameMsg(nullptr, 0, 0xA1B2C3D4, f);
    sendNetGameSignal(nullptr, 0, 0x01020304, KyNetGameMsg::kDriverRagdoll);
    // Mode messages carry no driver id. A signal therefore has no data at all, while the time sync
    // answer is just its own 8 bytes.
    sendNetGameModeSignal(nullptr, 0, KyNetGameMsg::kStateRequest, true);
    KyTimeSyncResponseMsg t;
    sendNetGameModeMsg(nullptr, 0, t, false);
    ASSERT_EQ(net.sent.size(), 4u);
    EXPECT_EQ(net.sent[0].code, 22);
    EXPECT_EQ(net.sent[0].bytes.size(), 13u);
    EXPECT_EQ(KyNetGameMsg::getU32(net.sent[0].bytes.data()), 0xA1B2C3D4u);
    EXPECT_FALSE(net.sent[0].reliable);
    EXPECT_EQ(net.sent[1].bytes, std::vector<uint8_t>({4, 3, 2, 1}));
    EXPECT_EQ(net.sent[1].code, 18);
    EXPECT_FALSE(net.sent[2].withData);
    EXPECT_TRUE(net.sent[2].bytes.empty());
    EXPECT_TRUE(net.sent[2].reliable);
    EXPECT_EQ(net.sent[3].code, 12);
    EXPECT_EQ(net.sent[3].bytes.size(), 8u);
}
}  // namespace
