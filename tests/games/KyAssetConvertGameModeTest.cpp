// The asset-convert tool mode: the asset list from the game description, a
// list without recordings resting in "Result" at once, a version-1
// recording rewritten in place, and damaged recordings refused untouched.
#include "KyReadRest.h"
#include "KyAssetConvertGameMode.h"
#include "KyAssetFactory.h"
#include "KyFakeSys.h"
#include "KyGenericAsset.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Runs the converter against real files in a temporary directory. The fixture lays out a small
// game tree, start() brings up the file system and the asset factory on it, and a mode is then
// entered and ticked while the tests compare the files on disk. Each recording is built byte by
// byte by recordingV1(), so offsets in the converted file can be worked out from the same layout.
// Recordings must be saved before the mode is entered and ticked, and the last test skips the tree
// and calls the converter directly.
void registerGeneric() {
    KyAssetFactory::instance()->registerType("KyGenericAsset", &KyGenericAsset::create, &KyGenericAsset::schema,
                                             &KyGenericAsset::bake, KyGenericAsset::kVersion, false);
}

// The added 1 keeps the terminating zero, which is what marks the end of a name in the recording.
std::string str(const char* s) { return std::string(s, std::strlen(s) + 1); }

// A version-1 recording: header with six colour words, `frames` 22-byte
// frames and an event stream.
std::vector<uint8_t> recordingV1(uint32_t frames, const std::vector<uint8_t>& events) {
    std::vector<uint8_t> b{1};
    auto add = [&b](const std::string& s) { b.insert(b.end(), s.begin(), s.end()); };
    // Words go out low byte first whatever the host's byte order, so the expected bytes are the
    // same on each platform.
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    add(str("Kestrel"));
    for (uint32_t s : {1u, 2u, 3u, 4u}) u32(s);
    add(str("Default"));
    add(str("Flame"));
    u32(7);
    // Each word repeats one hex digit, 0x11111111 up to 0x66666666, so a check on the wrong three
    // words cannot pass by chance.
    for (uint32_t c = 0; c < 6; ++c) u32(0x11111111u * (c + 1));  // the last three are the colours
    for (int i = 0; i < 24; ++i) b.push_back(uint8_t(0xA0 + i));   // position and rotation
    b.push_back(1);
    u32(frames);
    for (uint32_t f = 0; f < frames; ++f)
        for (int i = 0; i < 22; ++i) b.push_back(uint8_t(f * 22 + i));
    u32(uint32_t(events.size()));
    b.insert(b.end(), events.begin(), events.end());
    return b;
}

class AssetConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() overwrites the X characters in place, so afterwards this string holds the
        // directory's real name. The slash added to root lets file names be appended directly.
        std::string pattern = "/tmp/kyconvertXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        fs::create_directories(root + "Data/AssetLists");
        fs::create_directories(root + "Ghosts");
    }
    void TearDown() override {
        // The factory goes before the file component it was started on, and both go before the
        // directory is deleted.
        factory.reset();
        file.reset();
        fs::remove_all(root);
    }
    // Writes a chain of lists, where GameInfo.json names the asset list and that names the generic
    // list, then starts the factory. Each stream is a temporary that closes at the end of its
    // statement, so the text is on disk before init() reads it. A failed ASSERT here leaves this
    // helper but not the calling test.
    void start(const char* genericList) {
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json") << R"({"KyGenericAsset": "Data/AssetLists/Generic.json"})";
        std::ofstream(root + "Data/AssetLists/Generic.json") << genericList;
        file.create()->init(root, "");
        factory.create();
        ASSERT_TRUE(factory->init(&registerGeneric, "Full"));
    }
    void save(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(root + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<uint8_t> load(const std::string& name) {
        std::ifstream in(root + name, std::ios::binary);
        return kyReadRestBytes(in);
    }

    KyFakeSys sys;
    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
};
}  // namespace

TEST_F(AssetConvertTest, WithoutRecordingsTheFirstTickGoesToResult) {
    start("{}");
    KyAssetConvertGameMode mode;
    ASSERT_TRUE(mode.enter());
    EXPECT_TRUE(mode.getAssetList().empty());
    EXPECT_EQ(mode.tick(0.1f), "Result");
    mode.exit();
}

TEST_F(AssetConvertTest, RecordingsAreRewrittenInPlaceOneAFrame) {
    // One event of five bytes, with its type in the last one. The refusal test below relies on the
    // same position.
    const std::vector<uint8_t> events{0, 0, 0x80, 0x3F, 5};
    save("Ghosts/a.bin", recordingV1(2, events));
    save("Ghosts/b.bin", recordingV1(0, {}));
    start(R"({"GhostA": {"File": "Ghosts/a.bin"}, "GhostB": {"File": "Ghosts/b.bin"}})");
    KyAssetConvertGameMode mode;
    ASSERT_TRUE(mode.enter());
    ASSERT_EQ(mode.getAssetList().size(), 2u);
    EXPECT_EQ(mode.tick(0.1f), "");
    const std::vector<uint8_t> a = load("Ghosts/a.bin");
    const std::vector<uint8_t> old = recordingV1(2, events);
    // Three colour words of 4 bytes are dropped and each frame grows from 22 to 25 bytes, so two
    // frames give -12 + 6, a file 6 bytes shorter.
    ASSERT_EQ(a.size(), old.size() - 12 + 2 * 3);
    EXPECT_EQ(a[0], 2);
    // Names count their terminating zero, which gives 8, 8 and 6. The colours therefore start at
    // offset 43.
    const size_t colours = 1 + 8 + 16 + 8 + 6 + 4;  // after boat, stats, driver, decal and number
    // The first three words are the ones dropped: old bytes 55 to 66 must now stand at 43 to 54.
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + colours, a.begin() + colours + 12),
              std::vector<uint8_t>(old.begin() + colours + 12, old.begin() + colours + 24));
    // Past the three colours come 24 bytes of position and rotation, the frame version byte and
    // the frame count, so the first frame starts at 84.
    const size_t frames = colours + 12 + 24 + 1 + 4;
    EXPECT_EQ(a[frames - 5], 2);  // frame version
    for (int f = 0; f < 2; ++f) {
        // Byte 21 is the last one of an old frame. Finding it at a stride of 25 shows that the new
        // bytes were appended to each frame, not inserted before its data.
        EXPECT_EQ(a[frames + f * 25 + 21], uint8_t(f * 22 + 21));
        EXPECT_EQ(a[frames + f * 25 + 22], 0);  // stunt angles
        EXPECT_EQ(a[frames + f * 25 + 24], 0);
    }
    EXPECT_EQ(std::vector<uint8_t>(a.end() - 5, a.end()), events);
    // Each tick converts one file, so the second ghost needs its own tick and the third finds the
    // list finished.
    EXPECT_EQ(mode.tick(0.1f), "");
    EXPECT_EQ(load("Ghosts/b.bin")[0], 2);
    EXPECT_EQ(mode.tick(0.1f), "Result");
    mode.exit();
}

TEST_F(AssetConvertTest, AFileThatFailsEndsTheWalkAndStaysAsItWas) {
    std::vector<uint8_t> damaged = recordingV1(3, {});
    // Three frames need 66 bytes after the count. Cutting 30 from the end removes the 4-byte event
    // length and 26 bytes of frames, leaving 40.
    damaged.resize(damaged.size() - 30);  // frames cut short
    save("Ghosts/bad.bin", damaged);
    start(R"({"Bad": {"File": "Ghosts/bad.bin"}, "Missing": {"File": "Ghosts/none.bin"}})");
    KyAssetConvertGameMode mode;
    ASSERT_TRUE(mode.enter());
    // The failure gives "Result" on the very first tick, although a second entry is still listed.
    EXPECT_EQ(mode.tick(0.1f), "Result");
    EXPECT_EQ(load("Ghosts/bad.bin"), damaged);
    mode.exit();
}

TEST(AssetConvertRecording, RefusesWhatIsNotAWholeVersionOneRecording) {
    const std::vector<uint8_t> good = recordingV1(1, {0, 0, 0x80, 0x3F, 4});
    std::vector<uint8_t> out;
    // The unchanged recording must convert first. Otherwise the cases below could be refused for a
    // fault they all share and not for their own change.
    ASSERT_TRUE(KyAssetConvertGameMode::convertRecording(good.data(), good.size(), out));
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    // The frame count is found from the end: 5 event bytes, the 4-byte event length, one 22-byte
    // frame, then the count itself. Setting its low byte to 0xFF claims 255 frames where one is
    // stored. The empty case may pass a null pointer with size 0, so the size has to be checked
    // before the first byte is read.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        with([](std::vector<uint8_t>& b) { b[0] = 2; }),                    // already current
        with([](std::vector<uint8_t>& b) { b.resize(5); }),                 // no end to the boat name
        with([](std::vector<uint8_t>& b) { b.pop_back(); }),                // events cut short
        with([](std::vector<uint8_t>& b) { b.push_back(0); }),              // bytes after the events
        with([](std::vector<uint8_t>& b) { b[b.size() - 5 - 4 - 22 - 4] = 0xFF; }),  // frame count beyond the data
        with([](std::vector<uint8_t>& b) { b[b.size() - 1] = 0; }),         // a ragdoll event without its payload
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        // A marker value in the output shows that a refusal leaves the caller's buffer alone, with
        // no half-written result.
        out = {7};
        EXPECT_FALSE(KyAssetConvertGameMode::convertRecording(bad[i].data(), bad[i].size(), out)) << i;
        EXPECT_EQ(out, std::vector<uint8_t>{7}) << i;
    }
}
