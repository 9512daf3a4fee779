// TGA and JPEG decoding and the shared pixel routines. The TGA fixtures are
// written by data/assets/make_textures.py; the JPEGs are encoded here with
// libjpeg itself.
#include "KyReadRest.h"
#include "KyImageUtil.h"
#include "KyJpegCodec.h"
#include "KyPosixFile.h"
#include "KyTgaImage.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> fixture(const char* name) {
    std::ifstream f(std::string(KY_TEST_DATA_DIR) + "/assets/Textures/" + name, std::ios::binary);
    return kyReadRestBytes(f);
}

int32_t load(KyTgaImage& image, const std::vector<uint8_t>& bytes) {
    return image.load(bytes.data(), int64_t(bytes.size()));
}

// Copies the decoded bytes so they can be compared as a vector. Call it only after a successful
// load, because getPixels is null after a failed one.
std::vector<uint8_t> pixels(const KyTgaImage& image) {
    return std::vector<uint8_t>(image.getPixels(), image.getPixels() + image.getPixelByteCount());
}

std::vector<uint8_t> bytesOf(const KyArray<uint8_t>& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

// Builds the 18-byte header only; the caller appends the ID, palette and pixels. With a nonzero
// mapType it declares 256 palette entries of 24 bits, so a valid file then needs 768 palette bytes
// before its pixels.
std::vector<uint8_t> tgaHeader(uint8_t type, int width, int height, uint8_t depth, uint8_t descriptor = 0,
                               uint8_t mapType = 0) {
    std::vector<uint8_t> h(18, 0);
    h[1] = mapType;
    h[2] = type;
    if (mapType) {
        h[5] = 0;
        h[6] = 1;  // 256 entries
        h[7] = 24;
    }
    // Sizes are stored low byte first: a width of 40000 (0x9C40) becomes 0x40, 0x9C.
    h[12] = uint8_t(width);
    h[13] = uint8_t(width >> 8);
    h[14] = uint8_t(height);
    h[15] = uint8_t(height >> 8);
    h[16] = depth;
    h[17] = descriptor;
    return h;
}

// --- TGA -------------------------------------------------------------------------

TEST(TgaImage, TrueColourSwapsToRedFirstAndKeepsTheBottomRowFirst) {
    KyTgaImage image;
    ASSERT_EQ(load(image, fixture("Rgb24.tga")), KyTgaImage::kLoaded);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.getBitsPerPixel(), 24);
    EXPECT_EQ(image.getPixelByteCount(), 12);
    EXPECT_EQ(image.getPalette(), nullptr);
    EXPECT_EQ(pixels(image), (std::vector<uint8_t>{30, 20, 10, 60, 50, 40, 90, 80, 70, 120, 110, 100}));
    KyArray<uint8_t> rgba;
    ASSERT_TRUE(image.toRgba(rgba));
    EXPECT_EQ(bytesOf(rgba), (std::vector<uint8_t>{30, 20, 10, 255, 60, 50, 40, 255, 90, 80, 70, 255, 120, 110,
                                                   100, 255}));
}

TEST(TgaImage, TopLeftImagesAreFlippedToBottomFirstAndTheIdIsSkipped) {
    KyTgaImage image;
    ASSERT_EQ(load(image, fixture("TopLeft32.tga")), KyTgaImage::kLoaded);
    // Stored top row (b1 g2 r3 a4)(b5 g6 r7 a8) now comes second, red first.
    EXPECT_EQ(pixels(image), (std::vector<uint8_t>{11, 10, 9, 12, 15, 14, 13, 16, 3, 2, 1, 4, 7, 6, 5, 8}));
    KyArray<uint8_t> rgba;
    ASSERT_TRUE(image.toRgba(rgba));
    // A 32-bit image already has four channels, so toRgba keeps the alpha from the file instead of
    // filling in 255.
    EXPECT_EQ(bytesOf(rgba), pixels(image));
    // Reuses the image that has just loaded, to show that a refused file also drops the earlier
    // pixels.
    EXPECT_EQ(load(image, fixture("Descriptor28.tga")), KyTgaImage::kUnsupported);
    EXPECT_EQ(image.getPixels(), nullptr);
}

TEST(TgaImage, RunLengthPacketsCrossRows) {
    KyTgaImage image;
    ASSERT_EQ(load(image, fixture("Rle10.tga")), KyTgaImage::kLoaded);
    // Three equal pixels from a run, then five distinct ones whose blue values are 10, 13, 16, 19
    // and 22. The file stores blue first, so the first of the five reads back as 12, 11, 10.
    std::vector<uint8_t> expected = {3, 2, 1, 3, 2, 1, 3, 2, 1};
    for (int p = 0; p < 5; ++p) {
        int b = 10 + p * 3;
        expected.insert(expected.end(), {uint8_t(b + 2), uint8_t(b + 1), uint8_t(b)});
    }
    EXPECT_EQ(pixels(image), expected);
}

TEST(TgaImage, ColourMappedLoadsWithARedFirstPaletteButHasNoRgba) {
    KyTgaImage image;
    ASSERT_EQ(load(image, fixture("Mapped1.tga")), KyTgaImage::kLoaded);
    EXPECT_EQ(pixels(image), (std::vector<uint8_t>{0, 1, 2, 255}));
    ASSERT_NE(image.getPalette(), nullptr);
    EXPECT_EQ(image.getPalette()[2 * 3 + 0], 6);  // entry 2: r 3·2, g 2·2, b 2
    EXPECT_EQ(image.getPalette()[2 * 3 + 1], 4);
    EXPECT_EQ(image.getPalette()[2 * 3 + 2], 2);
    KyArray<uint8_t> rgba;
    // The pixels here are palette indices. Averaging indices wouldn't average the colours they
    // stand for, so halve refuses as well.
    EXPECT_FALSE(image.toRgba(rgba));
    EXPECT_FALSE(image.halve(1));
}

TEST(TgaImage, RunLengthColourMappedKeepsIndicesAndSwapsThePalette) {
    // 3 × 2, 8-bit indices, an ID of 2 bytes: a run of 4 × index 7, then 2 literal indices.
    std::vector<uint8_t> file = tgaHeader(9, 3, 2, 8, 0, 1);
    // Byte 0 is the ID length. The two ID bytes come between header and palette, and a loader that
    // didn't skip them would read every palette entry shifted.
    file[0] = 2;
    file.insert(file.end(), {0xAA, 0xBB});
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2)});  // b, g, r
    // The top bit of a packet header marks a run and the low seven bits hold the count less one:
    // 0x83 repeats index 7 four times, 0x01 copies two literal indices. The run of 4 passes the
    // end of the first row, which is 3 wide.
    file.insert(file.end(), {0x83, 7, 0x01, 9, 200});
    KyTgaImage image;
    ASSERT_EQ(load(image, file), KyTgaImage::kLoaded);
    EXPECT_EQ(pixels(image), (std::vector<uint8_t>{7, 7, 7, 7, 9, 200}));
    ASSERT_NE(image.getPalette(), nullptr);
    EXPECT_EQ(image.getPalette()[7 * 3 + 0], 9);  // red was stored third
    EXPECT_EQ(image.getPalette()[7 * 3 + 1], 8);
    EXPECT_EQ(image.getPalette()[7 * 3 + 2], 7);
    // One byte short of the last literal index.
    file.pop_back();
    EXPECT_EQ(load(image, file), KyTgaImage::kBadData);
    // The palette was complete in this file, but a failure in the later index data must still
    // discard it.
    EXPECT_EQ(image.getPalette(), nullptr);
}

TEST(TgaImage, HeaderChecks) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t result;
    };
    // Appends n filler bytes, so that a case can have enough data and fail only for the header
    // field it names.
    auto withPixels = [](std::vector<uint8_t> h, size_t n) {
        h.resize(h.size() + n, 7);
        return h;
    };
    std::vector<uint8_t> mapBad = tgaHeader(1, 1, 1, 8, 0, 1);
    mapBad[7] = 16;
    std::vector<uint8_t> firstIndex = tgaHeader(1, 1, 1, 8, 0, 1);
    firstIndex[3] = 1;
    // Filler sizes follow from the format: 768 palette bytes plus one index make 769, and 768 plus
    // one 24-bit pixel make 771. The short cases sit just below the limit: 2 × 2 at 24 bits needs
    // 12 bytes and gets 11, and 2 × 2 mapped needs 772 and gets 771. Change a size in a header and
    // its filler must change too, or the case may fail for another reason.
    const Case cases[] = {
        {"too short", std::vector<uint8_t>(17, 0), KyTgaImage::kBadData},
        {"map type 2", [] { auto h = tgaHeader(2, 1, 1, 24); h[1] = 2; return h; }(), KyTgaImage::kUnsupported},
        {"image type 12", tgaHeader(12, 1, 1, 24), KyTgaImage::kUnsupported},
        {"image type 11", tgaHeader(11, 1, 1, 24), KyTgaImage::kUnsupported},
        {"map entry size 16", withPixels(mapBad, 769), KyTgaImage::kUnsupported},
        {"first map index 1", withPixels(firstIndex, 769), KyTgaImage::kUnsupported},
        {"width above 32767", withPixels(tgaHeader(2, 40000, 1, 24), 3), KyTgaImage::kBadData},
        {"height 0", tgaHeader(2, 1, 0, 24), KyTgaImage::kBadData},
        {"descriptor 0x21", withPixels(tgaHeader(2, 1, 1, 24, 0x21), 3), KyTgaImage::kUnsupported},
        {"depth 4", withPixels(tgaHeader(3, 1, 1, 4), 1), KyTgaImage::kUnsupported},
        {"true colour with a map", withPixels(tgaHeader(2, 1, 1, 24, 0, 1), 771), KyTgaImage::kBadData},
        {"mapped without a map", withPixels(tgaHeader(1, 1, 1, 8), 769), KyTgaImage::kBadData},
        {"pixels short", withPixels(tgaHeader(2, 2, 2, 24), 11), KyTgaImage::kBadData},
        {"palette short", withPixels(tgaHeader(1, 2, 2, 8, 0, 1), 771), KyTgaImage::kBadData},
        {"run-length palette short", withPixels(tgaHeader(9, 1, 1, 8, 0, 1), 100), KyTgaImage::kBadData},
        {"grey", withPixels(tgaHeader(3, 2, 1, 8), 2), KyTgaImage::kLoaded},
    };
    for (const Case& c : cases) {
        KyTgaImage image;
        EXPECT_EQ(load(image, c.bytes), c.result) << c.what;
        if (c.result != KyTgaImage::kLoaded) {
            EXPECT_EQ(image.getPixels(), nullptr) << c.what;
        }
    }
}

TEST(TgaImage, HostileRunLengthDataNeverReadsOrWritesOutsideItsBuffers) {
    // 3 × 1, 24 bits: 9 pixel bytes.
    const std::vector<uint8_t> h = tgaHeader(10, 3, 1, 24);
    auto file = [&](std::vector<uint8_t> body) {
        std::vector<uint8_t> f = h;
        f.insert(f.end(), body.begin(), body.end());
        return f;
    };
    KyTgaImage image;
    // Ends inside a literal packet, after a packet header, inside a run pixel.
    EXPECT_EQ(load(image, file({0x02, 1, 2, 3, 4, 5})), KyTgaImage::kBadData);
    EXPECT_EQ(load(image, file({0x80, 1, 2, 3, 0x81})), KyTgaImage::kBadData);
    EXPECT_EQ(load(image, file({0x82, 1, 2})), KyTgaImage::kBadData);
    EXPECT_EQ(load(image, file({})), KyTgaImage::kBadData);
    // A run of 128 pixels into an image of 3 is cut at the image's end.
    ASSERT_EQ(load(image, file({0xff, 1, 2, 3})), KyTgaImage::kLoaded);
    EXPECT_EQ(pixels(image), (std::vector<uint8_t>{3, 2, 1, 3, 2, 1, 3, 2, 1}));
    // A literal packet of 4 pixels into 3: only 3 are copied.
    ASSERT_EQ(load(image, file({0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})), KyTgaImage::kLoaded);
    EXPECT_EQ(pixels(image), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7}));

    // A huge declared image in a tiny file is refused before any allocation.
    std::vector<uint8_t> huge = tgaHeader(10, 16000, 16000, 32);
    huge.insert(huge.end(), {0xff, 1, 2, 3, 4});
    EXPECT_EQ(load(image, huge), KyTgaImage::kBadData);
    // Past 2 GiB of pixels the buffer is never attempted.
    huge = tgaHeader(10, 32767, 32767, 32);
    huge.insert(huge.end(), {0xff, 1, 2, 3, 4});
    EXPECT_EQ(load(image, huge), KyTgaImage::kNoMemory);
}

TEST(TgaImage, EveryTruncationOfTheFixturesFailsCleanly) {
    for (const char* name : {"Rgb24.tga", "TopLeft32.tga", "Rle10.tga", "Mapped1.tga"}) {
        std::vector<uint8_t> bytes = fixture(name);
        // An empty fixture would make the loop below run zero times and pass without testing
        // anything.
        ASSERT_FALSE(bytes.empty()) << name;
        // Every proper prefix must fail, from 0 bytes to one short of the whole. This holds only
        // while the fixtures end with their last pixel data; a trailing footer that the loader
        // doesn't need would break it.
        for (size_t n = 0; n < bytes.size(); ++n) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
            KyTgaImage image;
            EXPECT_NE(load(image, cut), KyTgaImage::kLoaded) << name << " cut to " << n;
        }
    }
}

TEST(TgaImage, LoadFileReportsAMissingFile) {
    KyPosixFile* file = nullptr;
    // Creates a file system only if none is installed, and file stays null otherwise, so the end
    // of the test removes just what was made here. The checks in between are EXPECT, not ASSERT,
    // because an early return would skip that cleanup.
    if (!KyFile::instance()) {
        file = KyPosixFile::create();
        file->init("", "");
    }
    KyTgaImage image;
    EXPECT_EQ(image.loadFile(std::string(KY_TEST_DATA_DIR) + "/assets/Textures/Rgb24.tga"), KyTgaImage::kLoaded);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.loadFile(std::string(KY_TEST_DATA_DIR) + "/assets/Textures/Missing.tga"), KyTgaImage::kReadFailed);
    EXPECT_EQ(image.getPixels(), nullptr);
    if (file) {
        file->resetInstance();
        delete file;
    }
}

TEST(TgaImage, HalveUntilAnOddSize) {
    std::vector<uint8_t> bytes = tgaHeader(3, 6, 6, 8);
    for (int i = 0; i < 36; ++i) bytes.push_back(uint8_t(i * 4));
    KyTgaImage image;
    ASSERT_EQ(load(image, bytes), KyTgaImage::kLoaded);
    // The first halving takes 6 × 6 to 3 × 3. The second meets an odd size and returns false, but
    // the finished step is kept, so false doesn't mean the image is unchanged.
    EXPECT_FALSE(image.halve(2));
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 3);
    EXPECT_EQ(image.getPixelByteCount(), 9);
    // (0 + 4 + 24 + 28) >> 2 = 14.
    EXPECT_EQ(image.getPixels()[0], 14);
}

// --- pixel routines --------------------------------------------------------------

TEST(ImageUtil, TgaHeaderWriter) {
    KyArray<uint8_t> out;
    // Old content proves that the writer replaces the array instead of appending to it.
    out.push_back(99);
    KyImageUtil::writeTgaHeader(24, 1920, 1080, true, out);
    // 1920 is 0x0780 and 1080 is 0x0438, each written low byte first. The true argument sets 0x20
    // in the last byte, the flag for top row first; false leaves it 0.
    EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x07, 0x38, 0x04, 24,
                                                  0x20}));
    KyImageUtil::writeTgaHeader(32, 2, 3, false, out);
    EXPECT_EQ(out.size(), 18);
    EXPECT_EQ(out[17], 0);
    // The header the writer produces is one the reader accepts.
    std::vector<uint8_t> file = bytesOf(out);
    // 2 × 3 pixels of 4 bytes need 24 bytes after the header, the exact amount for the loader to
    // accept.
    file.resize(18 + 2 * 3 * 4, 5);
    KyTgaImage image;
    EXPECT_EQ(load(image, file), KyTgaImage::kLoaded);
}

TEST(ImageUtil, BoxFiltersClampAtOddEdges) {
    const uint8_t row[3] = {10, 20, 30};
    uint8_t out[1] = {};
    KyImageUtil::halveImage8(3, 1, row, out);
    // Width 3 gives one output pixel, and the missing second row is replaced by the first: (10 +
    // 20 + 10 + 20) / 4 = 15. The third sample, 30, isn't used.
    EXPECT_EQ(out[0], 15);
    const uint8_t px32[8] = {0, 100, 200, 255, 4, 104, 204, 251};
    uint8_t o32[4] = {};
    KyImageUtil::halveImage32(2, 1, px32, o32);
    EXPECT_EQ(std::vector<uint8_t>(o32, o32 + 4), (std::vector<uint8_t>{2, 102, 202, 253}));
    const uint8_t px24[6] = {1, 2, 3, 3, 4, 5};
    uint8_t o24[3] = {};
    // Here the width is 1, so the single column counts twice and red is (1 + 1 + 3 + 3) / 4 = 2.
    KyImageUtil::halveImage24(1, 2, px24, o24);
    EXPECT_EQ(std::vector<uint8_t>(o24, o24 + 3), (std::vector<uint8_t>{2, 3, 4}));
}

TEST(ImageUtil, FlipsRowsOfAnyLength) {
    // 70000 RGBA pixels per row: 280000 bytes, longer than a 256 KiB row buffer.
    const int width = 70000, height = 3;
    KyArray<uint8_t> image;
    image.resize(width * height * 4);
    // Fills each row with its number, 1 to 3 from the top. After the flip, the first and last
    // bytes of the outer rows are examined, so a copy that stopped after 262144 of the 280000
    // bytes would show.
    for (int y = 0; y < height; ++y) memset(image.data() + size_t(y) * width * 4, y + 1, size_t(width) * 4);
    KyImageUtil::flipImageRows(image, width, height);
    EXPECT_EQ(image[0], 3);
    EXPECT_EQ(image[width * 4 - 1], 3);
    EXPECT_EQ(image[width * 4], 2);
    EXPECT_EQ(image[width * 8], 1);
    EXPECT_EQ(image[width * 12 - 1], 1);
    KyArray<uint8_t> none;
    // An empty image must be accepted and left alone.
    KyImageUtil::flipImageRows(none, 0, 0);
}

TEST(ImageUtil, ExpandAndSwap) {
    const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
    KyArray<uint8_t> rgba;
    KyImageUtil::expandRgbToRgba(rgb, 2, 1, rgba);
    EXPECT_EQ(bytesOf(rgba), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    // Two pixels at a stride of 4 are swapped in place; the alpha between them stays 255.
    KyImageUtil::swapRedBlueStrided(rgba.data(), 2, 4);
    EXPECT_EQ(bytesOf(rgba), (std::vector<uint8_t>{3, 2, 1, 255, 6, 5, 4, 255}));
}

// --- JPEG ------------------------------------------------------------------------

std::vector<uint8_t> encodeJpeg(const uint8_t* pixels, int width, int height, int components) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be set before jpeg_create_compress, which already reports errors
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory and enlarges it as needed. Ownership passes
    // to the caller, hence the free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its settings from in_color_space, so the input format has to be filled in first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the next
    // source row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels) + size_t(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress, so the copy has to wait for it.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

TEST(Jpeg, GreyDecodesToEqualChannels) {
    const uint8_t grey[6] = {0, 50, 100, 150, 200, 250};
    std::vector<uint8_t> file = encodeJpeg(grey, 3, 2, 1);
    KyArray<uint8_t> rgb;
    int32_t w = -1, h = -1;
    ASSERT_TRUE(KyJpegCodec::decodeJpeg(file.data(), int64_t(file.size()), rgb, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    ASSERT_EQ(rgb.size(), 18);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rgb[i * 3], rgb[i * 3 + 1]);
        EXPECT_EQ(rgb[i * 3], rgb[i * 3 + 2]);
        // JPEG is lossy even at quality 100, so the grey value may differ by up to 3, while the
        // three channels must match exactly.
        EXPECT_NEAR(rgb[i * 3], grey[i], 3);
    }
}

TEST(Jpeg, ColourDecodesTopRowFirst) {
    // 8 × 8 (one block, no chroma bleeding across the halves): top half red,
    // bottom half blue.
    std::vector<uint8_t> px(8 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[size_t(y * 8 + x) * 3];
            p[0] = y < 8 ? 255 : 0;
            p[1] = 0;
            p[2] = y < 8 ? 0 : 255;
        }
    std::vector<uint8_t> file = encodeJpeg(px.data(), 8, 16, 3);
    KyArray<uint8_t> rgb;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(KyJpegCodec::decodeJpeg(file.data(), int64_t(file.size()), rgb, &w, &h));
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 16);
    const uint8_t* top = &rgb[3 * 8 + 3];  // (3, 1)
    const uint8_t* bottom = &rgb[(13 * 8 + 3) * 3];
    // Loose limits absorb the compression loss, yet an upside-down result would still fail, since
    // red and blue would change places.
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_LT(bottom[0], 60);
    EXPECT_GT(bottom[2], 200);
}

TEST(Jpeg, BrokenFilesFail) {
    const uint8_t grey[64] = {};
    std::vector<uint8_t> file = encodeJpeg(grey, 8, 8, 1);
    KyArray<uint8_t> rgb;
    // Starting at 7 shows that a failed decode writes 0 to both sizes rather than leaving them
    // alone.
    int32_t w = 7, h = 7;
    EXPECT_FALSE(KyJpegCodec::decodeJpeg(nullptr, 0, rgb, &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    const uint8_t text[] = "not a jpeg at all";
    EXPECT_FALSE(KyJpegCodec::decodeJpeg(text, sizeof(text), rgb, &w, &h));
    // Cut inside the scan data: the end is missing.
    EXPECT_FALSE(KyJpegCodec::decodeJpeg(file.data(), int64_t(file.size()) - 20, rgb, &w, &h));
    // Cut inside the header.
    EXPECT_FALSE(KyJpegCodec::decodeJpeg(file.data(), 40, rgb, &w, &h));
    // The uncut file still decodes into the same array, so the failures above came from the cuts
    // and left nothing behind that blocks a later call.
    EXPECT_TRUE(KyJpegCodec::decodeJpeg(file.data(), int64_t(file.size()), rgb, &w, &h));
}

}  // namespace
