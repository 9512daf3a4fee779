// The screenshot writer against the POSIX file service in a temporary root:
// header bytes, tiles placed row by row, the first free number, and a folder
// that cannot be made.
#include "KyReadRest.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyScreenShotWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each test works in a directory of its own, so the numbers taken in one cannot shift those in
// another.
class KyScreenShotWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kyscreenshotXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
        file.create();
        file->init(root, "");
    }
    void TearDown() override {
        file.reset();
        std::filesystem::remove_all(root);
    }
    std::string folder() const {
        // The save path wins when it is set. Paths are joined by plain appending, so the base must
        // end in a slash, as root does.
        const std::string base = file->getSavePath().empty() ? file->getRootPath() : file->getSavePath();
        return base + "ScreenShots/";
    }
    static std::vector<uint8_t> read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return kyReadRestBytes(in);
    }

    std::string root;
    KyScopedComponent<KyPosixFile> file;
};

TEST(KyScreenShotHeader, OnlyTypeSizeDepthAndOriginAreSet) {
    uint8_t header[KyScreenShotWriter::kHeaderSize];
    KyScreenShotWriter::makeHeader(header, 1920, 1080);
    // Sizes are little endian: 1920 is 0x0780, stored as 80 07, and 1080 is 0x0438, stored as 38
    // 04. In TGA, type 2 is uncompressed true colour and 0x20 puts the origin at the top left.
    const uint8_t expected[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x07, 0x38, 0x04, 24, 0x20};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(header[i], expected[i]) << i;
}

TEST_F(KyScreenShotWriterTest, TilesLandRowByRowAtTheirPlace) {
    KyScreenShotWriter writer;
    ASSERT_TRUE(writer.open(4, 2));
    // Two 2 × 2 tiles of blue, green, red bytes: left (1, 2, 3 …), right (101 …).
    std::vector<uint8_t> left(12), right(12);
    for (int i = 0; i < 12; ++i) {
        left[i] = uint8_t(1 + i);
        right[i] = uint8_t(101 + i);
    }
    // The right tile goes first, so a writer that merely appended tiles as they arrive would fail
    // the comparison below.
    writer.writeTile(right.data(), 2, 2, 2, 0);
    writer.writeTile(left.data(), 2, 2, 0, 0);
    writer.writeTile(left.data(), 2, 2, 4, 0);  // outside the image: nothing
    const std::string path = writer.getPath();
    writer.close();
    writer.writeTile(left.data(), 2, 2, 0, 0);  // closed: nothing
    EXPECT_EQ(path, folder() + "Steam_0001.tga");
    const std::vector<uint8_t> tga = read(path);
    ASSERT_EQ(tga.size(), size_t(18 + 4 * 2 * 3));
    // Each image row takes six bytes from the left tile and then six from the right.
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 101, 102, 103, 104, 105, 106,
                                       7, 8, 9, 10, 11, 12, 107, 108, 109, 110, 111, 112};
    EXPECT_EQ(std::vector<uint8_t>(tga.begin() + 18, tga.end()), rows);
}

TEST_F(KyScreenShotWriterTest, TakesTheFirstFreeNumber) {
    std::filesystem::create_directories(folder());
    // The gap at 3 is filled first; the next open has to step over 4 and take 5.
    for (const char* name : {"Steam_0001.tga", "Steam_0002.tga", "Steam_0004.tga"}) std::ofstream(folder() + name) << "x";
    KyScreenShotWriter writer;
    ASSERT_TRUE(writer.open(1, 1));
    EXPECT_EQ(writer.getPath(), folder() + "Steam_0003.tga");
    writer.close();
    ASSERT_TRUE(writer.open(1, 1));
    EXPECT_EQ(writer.getPath(), folder() + "Steam_0005.tga");
    writer.close();
    // Unwritten black rows until tiles arrive.
    const std::vector<uint8_t> tga = read(folder() + "Steam_0005.tga");
    // 18 header bytes and one pixel of 3 bytes: the file has its full size as soon as it is
    // opened.
    ASSERT_EQ(tga.size(), 21u);
    EXPECT_EQ(tga[18] | tga[19] | tga[20], 0);
}

TEST_F(KyScreenShotWriterTest, RefusesBadSizesAndAnUnmakeableFolder) {
    KyScreenShotWriter writer;
    EXPECT_FALSE(writer.open(0, 10));
    // The header stores each dimension in 16 bits, so nothing above 65535 fits.
    EXPECT_FALSE(writer.open(70000, 10));
    EXPECT_FALSE(writer.isOpen());
    // A plain file where the folder should be.
    std::filesystem::create_directories(std::filesystem::path(folder()).parent_path().parent_path());
    // The trailing slash is cut off to name the file itself; only the parent directory was made
    // above, so the name is free.
    std::ofstream(folder().substr(0, folder().size() - 1)) << "not a folder";
    EXPECT_FALSE(writer.open(2, 2));
    EXPECT_FALSE(writer.isOpen());
}

}  // namespace
