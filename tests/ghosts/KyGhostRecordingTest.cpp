// The recorded-run format and its recorder: the bit-packed words, the
// rounding of the one-byte values, clamping of positions out of range,
// bounded reading of damaged blobs, version-1 blobs, and a recorder on a
// floating boat (first frame, intervals, saturation, events, saving).
#include "KyBoatWorld.h"
#include "KyGhostBlob.h"
#include "KyGhostRecorder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr float kPi = 3.14159265358979f;

// Runs one frame through the real writer so that tests can check stored offsets: the time in bytes
// 0 to 3, the position word from 4 and the one-byte values from 16 to 24.
std::vector<uint8_t> frameBytes(const KyGhostFrame& f) {
    KyArray<uint8_t> out;
    KyBinaryDataWriter w(&out);
    f.write(w);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// Copies instead of casting, because the word starts at byte 4 of the frame and need not be
// aligned for a 64-bit read.
uint64_t u64At(const std::vector<uint8_t>& b, size_t at) {
    uint64_t v = 0;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

std::vector<uint8_t> toVector(const KyArray<uint8_t>& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

// A small version-2 blob: two frames and one stunt-start event.
KyGhostBlob sampleBlob() {
    KyGhostBlob blob;
    blob.header.boat = "Sample";
    blob.header.driver = "Default";
    blob.header.decal = "Flame";
    blob.header.decalNumber = 7;
    blob.header.colors[0] = {1, 2, 3, 4};
    blob.header.position = {10.0f, 20.0f, 0.5f};
    blob.frames.resize(2);
    blob.frames[1].time = 0.5f;
    blob.frames[1].position = {1.0f, 2.0f, 0.0f};
    // One encoded event of nine bytes, low byte first: the time 0x3F000000, which is 0.5 s, the
    // code 2 for a stunt start, and the hash 0x12345678.
    const uint8_t event[] = {0, 0, 0, 0x3F, 2, 0x78, 0x56, 0x34, 0x12};
    for (uint8_t b : event) blob.events.push_back(b);
    return blob;
}
}  // namespace

TEST(GhostFrameEncoding, PositionWordAndClampingOutOfRange) {
    const std::vector<uint8_t> origin = frameBytes(KyGhostFrame());
    ASSERT_EQ(origin.size(), 25u);
    // Each axis is stored as an unsigned count of 1/256 steps from its lower edge, so the origin
    // is the middle of every range. That sets the top bit of each field: bit 19 for the 20-bit z,
    // bits 41 and 63 for the two 22-bit fields above it.
    EXPECT_EQ(u64At(origin, 4), 0x8000020000080000ull);
    // Far outside the storable range: clamped to the edges instead of
    // wrapping round to the other side of the course.
    KyGhostFrame far;
    // The lower edge is step 0 and reads back exactly as -8192. The upper edge is the last step,
    // 2^22 - 1, which is one step short of 8192, and z likewise ends one step below 2048.
    far.position = {9000.0f, -9000.0f, 3000.0f};
    const KyVector3 p = KyGhostFrame::unpackPosition(u64At(frameBytes(far), 4));
    EXPECT_NEAR(p.x, 8192.0f - 1.0f / 256, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, -8192.0f);
    EXPECT_NEAR(p.z, 2048.0f - 1.0f / 256, 1e-3f);
    // These values are whole multiples of 1/256, so packing loses nothing and they can be compared
    // without a tolerance.
    const KyVector3 q = KyGhostFrame::unpackPosition(KyGhostFrame::packPosition({-12.5f, 100.25f, -3.75f}));
    EXPECT_FLOAT_EQ(q.x, -12.5f);
    EXPECT_FLOAT_EQ(q.y, 100.25f);
    EXPECT_FLOAT_EQ(q.z, -3.75f);
}

TEST(GhostFrameEncoding, AnglesAreStoredWrapped) {
    struct Case {
        float angle;
        // A full turn is split into `steps`, with step 0 at -pi, so angle 0 falls on the middle
        // step: 512 of 1024 or 1024 of 2048. Since pi and -pi are the same direction, both become
        // step 0 and read back as -pi, as does 3 pi after wrapping.
        uint32_t steps, k;
        float readBack;
    } cases[] = {
        {kPi, 1024, 0, -kPi},  {-kPi, 1024, 0, -kPi}, {3 * kPi, 2048, 0, -kPi},
        {0.0f, 1024, 512, 0.0f}, {0.0f, 2048, 1024, 0.0f},
    };
    for (const Case& c : cases) {
        const uint32_t k = KyGhostFrame::packAngle(c.angle, c.steps);
        EXPECT_EQ(k, c.k) << c.angle << " " << c.steps;
        EXPECT_NEAR(KyGhostFrame::unpackAngle(k, c.steps), c.readBack, 1e-5f) << c.angle;
    }
    const KyVector3 r = KyGhostFrame::unpackRotation(KyGhostFrame::packRotation({0.5f, -1.0f, 2.0f}));
    // The tolerance is one step: about 0.0061 for x with 1024 steps, and half that for y and z
    // with 2048.
    EXPECT_NEAR(r.x, 0.5f, 2 * kPi / 1024);
    EXPECT_NEAR(r.y, -1.0f, 2 * kPi / 2048);
    EXPECT_NEAR(r.z, 2.0f, 2 * kPi / 2048);
}

TEST(GhostFrameEncoding, OneByteValuesRoundHalfAwayFromZero) {
    KyGhostFrame f;
    f.steering = -1.0f;
    f.rpmRatio = 0.5f;
    f.engineLoad = 1.0f;
    f.engineNozzle = 2.0f;     // clamped
    f.submergedRatio = -0.5f;  // clamped
    f.flags = 0xFF;
    f.stuntAngles = {kPi, -kPi, 0.1f};
    const std::vector<uint8_t> b = frameBytes(f);
    // Steering is a signed byte scaled by 127, so -1 becomes -127, which is 0x81, and +1 becomes
    // 0x7F. Both ends are the same distance from zero.
    EXPECT_EQ(b[16], 0x81);
    // The ratios are unsigned with a scale of 255: 0.5 gives 127.5, which rounds up to 128.
    EXPECT_EQ(b[17], 128);
    EXPECT_EQ(b[18], 255);
    EXPECT_EQ(b[19], 255);
    EXPECT_EQ(b[20], 0);
    EXPECT_EQ(b[21], 7);  // only the three flag bits
    // Stunt angles are signed bytes with pi at 127. The third, 0.1, gives 0.1 / pi * 127 = 4.04
    // and is stored as 4. Unlike the rotation word, pi and -pi stay distinct here.
    EXPECT_EQ(int8_t(b[22]), 127);
    EXPECT_EQ(int8_t(b[23]), -127);
    EXPECT_EQ(int8_t(b[24]), 4);
    f.steering = 1.0f;
    EXPECT_EQ(frameBytes(f)[16], 0x7F);
}

TEST(GhostBlob, WritesAndReadsBack) {
    const KyGhostBlob blob = sampleBlob();
    KyArray<uint8_t> bytes;
    blob.write(bytes);
    KyGhostBlob read;
    ASSERT_TRUE(read.read(bytes.data(), size_t(bytes.size())));
    EXPECT_EQ(read.headerVersion, 2);
    EXPECT_EQ(read.header.boat, "Sample");
    EXPECT_EQ(read.header.decal, "Flame");
    EXPECT_EQ(read.header.decalNumber, 7);
    EXPECT_EQ(read.header.colors[0], (KyColor{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(read.header.position.y, 20.0f);
    ASSERT_EQ(read.frames.size(), 2u);
    EXPECT_FLOAT_EQ(read.frames[1].time, 0.5f);
    EXPECT_FLOAT_EQ(read.frames[1].position.y, 2.0f);
    // The blob keeps its events as encoded bytes, so the whole list is compared byte for byte.
    EXPECT_EQ(toVector(read.events), toVector(blob.events));
}

TEST(GhostBlob, ADamagedBlobIsRejectedAndEmpty) {
    KyArray<uint8_t> good;
    sampleBlob().write(good);
    const std::vector<uint8_t> bytes = toVector(good);
    // Applies one change to a fresh copy, so that every case below has a single kind of damage.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = bytes;
        change(b);
        return b;
    };
    // Offset of the frame count: version byte, "Sample" with its zero, four stat words, "Default"
    // and "Flame" with their zeros, decal number, three colours, six words of position and
    // rotation, and the frame version byte, 79 in all. Setting the count's top byte to 0x10 turns
    // 2 into 0x10000002.
    const size_t frameCount = 1 + 7 + 16 + 8 + 6 + 4 + 12 + 24 + 1;
    // The blob ends with the nine-byte sample event, its code at size - 5 and its hash in the last
    // four bytes. The last case changes code 2 to 0, an event whose payload does not fit in the
    // four bytes left.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        with([](std::vector<uint8_t>& b) { b.resize(4); }),  // boat name without its end
        with([&](std::vector<uint8_t>& b) { b[frameCount + 3] = 0x10; }),  // more frames than bytes
        with([](std::vector<uint8_t>& b) { b.pop_back(); }),               // events cut short
        with([](std::vector<uint8_t>& b) { b.resize(b.size() - 4); }),     // stunt hash missing
        with([](std::vector<uint8_t>& b) { b[b.size() - 5] = 0; }),        // a ragdoll event without payload
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        // Starts from a filled blob, so the checks below show that a failed read also clears what
        // the blob held before.
        KyGhostBlob blob = sampleBlob();
        EXPECT_FALSE(blob.read(bad[i].data(), bad[i].size())) << i;
        EXPECT_TRUE(blob.frames.empty()) << i;
        EXPECT_TRUE(blob.events.empty()) << i;
        EXPECT_TRUE(blob.header.boat.empty()) << i;
    }
    // Unknown versions skip the header or the frames and go on.
    std::vector<uint8_t> odd{9, 7, 0, 0, 0, 0};
    // The bytes are header version 9, frame version 7 and a zero length for the events. With both
    // bodies skipped the read still succeeds.
    KyGhostBlob blob;
    EXPECT_TRUE(blob.read(odd.data(), odd.size()));
    EXPECT_TRUE(blob.frames.empty());
    EXPECT_EQ(blob.headerVersion, 9);
}

TEST(GhostBlob, VersionOneReadsWithZeroStuntAnglesAndTheLastThreeColours) {
    // Built by hand, as write() produces version 2. The order of the calls below is the version-1
    // layout.
    std::vector<uint8_t> b{1};
    auto str = [&b](const char* s) { b.insert(b.end(), s, s + std::strlen(s) + 1); };
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    str("Sample");
    for (uint32_t s : {1u, 2u, 3u, 4u}) u32(s);
    str("Default");
    str("Flame");
    u32(3);
    // Version 1 holds six colours where version 2 holds three. Each word repeats its own number,
    // so the checks can tell that colours 4, 5 and 6 were kept.
    for (uint32_t c = 1; c <= 6; ++c) u32(0x01010101u * c);
    for (int i = 0; i < 6; ++i) u32(0);
    b.push_back(1);
    u32(1);
    KyGhostFrame f;
    f.time = 2.0f;
    f.steering = 1.0f;
    f.stuntAngles = {1.0f, 1.0f, 1.0f};
    const std::vector<uint8_t> frame = frameBytes(f);
    // A version-1 frame is the first 22 of the 25 bytes. The three left out are the stunt angles,
    // set to 1 above, so the reader has to supply zeros for them.
    b.insert(b.end(), frame.begin(), frame.begin() + 22);
    u32(0);
    KyGhostBlob blob;
    ASSERT_TRUE(blob.read(b.data(), b.size()));
    EXPECT_EQ(blob.header.statLevels[3], 4);
    EXPECT_EQ(blob.header.colors[0], KyColor::fromWord(0x04040404u));
    EXPECT_EQ(blob.header.colors[2], KyColor::fromWord(0x06060606u));
    ASSERT_EQ(blob.frames.size(), 1u);
    EXPECT_FLOAT_EQ(blob.frames[0].time, 2.0f);
    EXPECT_FLOAT_EQ(blob.frames[0].steering, 1.0f);
    EXPECT_EQ(blob.frames[0].stuntAngles.x, 0.0f);
    EXPECT_EQ(blob.frames[0].stuntAngles.z, 0.0f);

    // Upgraded to the current layout, the blob reads back the same.
    std::vector<uint8_t> upgraded;
    ASSERT_TRUE(KyGhostBlob::upgrade(b.data(), b.size(), upgraded));
    KyGhostBlob again;
    ASSERT_TRUE(again.read(upgraded.data(), upgraded.size()));
    EXPECT_EQ(again.headerVersion, 2);
    EXPECT_EQ(again.header.boat, blob.header.boat);
    EXPECT_EQ(again.header.colors[1], blob.header.colors[1]);
    ASSERT_EQ(again.frames.size(), 1u);
    // Compared exactly: a value that already sits on a storage step must pack to the same step
    // again, so upgrading adds no rounding error.
    EXPECT_EQ(again.frames[0].rotation.x, blob.frames[0].rotation.x);
    EXPECT_EQ(again.frames[0].steering, blob.frames[0].steering);
    EXPECT_EQ(again.frames[0].stuntAngles.y, 0.0f);
    // A blob already in the current layout returns false, which tells a caller there was nothing
    // to convert.
    EXPECT_FALSE(KyGhostBlob::upgrade(upgraded.data(), upgraded.size(), b));
}

class GhostRecorderTest : public ::testing::Test {
protected:
    // Passes the recording through its saved bytes, so the tests see what a file would hold,
    // rounding included. The read is checked with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    KyGhostBlob saved(const KyGhostRecorder& recorder) {
        KyArray<uint8_t> bytes;
        recorder.saveBlob(bytes);
        KyGhostBlob blob;
        EXPECT_TRUE(blob.read(bytes.data(), size_t(bytes.size())));
        return blob;
    }
    KyBoatWorld world;
};

TEST_F(GhostRecorderTest, StoppedAtOnceHoldsTheHeaderAndOneFrameAtTimeZero) {
    KyBoatEntity& boat = world.addBoat({5.0f, -3.0f, 0.5f});
    // Stored as a whole level, with the half rounded up: 2.5 is read back as 3 below.
    boat.statSpeed = 2.5f;
    boat.decalNumber = 12;
    KyGhostRecorder recorder(&boat);
    recorder.start(300.0f, 1.0f / 15);
    // start() links the recorder to its boat and stop() removes the link. Events reach the
    // recording through this pointer.
    EXPECT_EQ(boat.recorder, &recorder);
    recorder.stop();
    EXPECT_EQ(boat.recorder, nullptr);
    const KyGhostBlob blob = saved(recorder);
    EXPECT_EQ(blob.header.boat, "Sample");
    EXPECT_EQ(blob.header.statLevels[0], 3);
    EXPECT_EQ(blob.header.decalNumber, 12);
    // The header keeps the position as plain floats, hence the tight tolerance. The frame's copy
    // is packed and may be off by up to one step of 1/256.
    EXPECT_NEAR(blob.header.position.x, 5.0f, 1e-4f);
    ASSERT_EQ(blob.frames.size(), 1u);
    EXPECT_EQ(blob.frames[0].time, 0.0f);
    EXPECT_NEAR(blob.frames[0].position.x, 5.0f, 1.0f / 256);
    EXPECT_TRUE(blob.events.empty());
}

TEST_F(GhostRecorderTest, IntervalsWriteAtMostOneFrameATickAndStopAtTheMaximumTime) {
    KyBoatEntity& boat = world.addBoat({0.0f, 0.0f, 0.5f});
    KyGhostRecorder recorder(&boat);
    recorder.start(0.5f, 1.0f / 15);
    // 0.25 s holds three whole intervals of 1/15 s. One frame is written, yet all three are taken
    // off the timer, leaving 0.05 s. The count of 2 includes the frame from start().
    recorder.tick(0.25f);  // one frame, not three
    EXPECT_EQ(recorder.getFrameCount(), 2u);
    EXPECT_NEAR(recorder.getTimeSinceLastFrame(), 0.25f - 3.0f / 15, 1e-5f);
    // 0.05 + 0.01 is still less than 0.0667, so nothing is written.
    recorder.tick(0.01f);  // below the interval
    EXPECT_EQ(recorder.getFrameCount(), 2u);
    // The time goes from 0.26 to 0.56 s. It passes the 0.5 s maximum without being cut back to it,
    // so the last frame is stamped 0.56.
    recorder.tick(0.3f);   // reaches the maximum time
    EXPECT_EQ(recorder.getFrameCount(), 3u);
    recorder.tick(1.0f);   // saturated: time stands, events are still taken
    EXPECT_EQ(recorder.getFrameCount(), 3u);
    // Sent through the boat's link as game code would do. The event gets the standing time of 0.56
    // s, not the 1.56 s that have been ticked.
    boat.recorder->recordStuntStart(0xCAFEu);
    recorder.stop();
    const KyGhostBlob blob = saved(recorder);
    ASSERT_EQ(blob.frames.size(), 3u);
    EXPECT_NEAR(blob.frames[2].time, 0.56f, 1e-5f);
    // Walks the raw event bytes: the header gives the time and code, and the hash follows as the
    // payload of a stunt start.
    KyGhostCursor c{blob.events.data(), size_t(blob.events.size())};
    float time = 0.0f;
    // Preset to a value the recording does not contain, so a 2 must come from the bytes.
    uint8_t code = 9;
    uint32_t hash = 0;
    ASSERT_TRUE(readGhostEventHeader(time, code, c));
    ASSERT_TRUE(c.readU32(hash));
    EXPECT_NEAR(time, 0.56f, 1e-5f);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(hash, 0xCAFEu);
}

TEST_F(GhostRecorderTest, IntervalZeroWritesEveryTick) {
    KyBoatEntity& boat = world.addBoat({0.0f, 0.0f, 0.5f});
    KyGhostRecorder recorder(&boat);
    // FLT_MAX keeps the time limit out of reach. Four ticks and the frame from start() make five.
    recorder.start(FLT_MAX, 0.0f);
    for (int i = 0; i < 4; ++i) recorder.tick(0.001f);
    recorder.stop();
    EXPECT_EQ(saved(recorder).frames.size(), 5u);
}
