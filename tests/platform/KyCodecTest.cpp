/*
 * Runs the zlib, LZMA and Snappy wrappers over the same generated data, from memory and through a
 * read stream, and checks sizes, bytes and failures. For zlib and LZMA the length argument works
 * both ways: it holds the room in the destination on entry and the bytes produced on return, so it
 * is set again before each call. Snappy's file decode is instead told the exact raw size and
 * refuses any other. LZMA output is also compared with what the LZMA library's own encoder gives.
 */
#include "KyHash.h"
#include "KyLzma.h"
#include "KyMemoryReadStream.h"
#include "KySnappy.h"
#include "KyZlib.h"

#include <gtest/gtest.h>

#include <lzma/LzmaEnc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds the same bytes on every run: each seventh one is the top byte of a generator that wraps
// in 32 bits, the others repeat a 15-character phrase. The result compresses well but is not one
// plain repetition.
std::vector<uint8_t> sampleData(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        v[i] = (i % 7 == 0) ? uint8_t(x >> 24) : uint8_t("boats on water "[i % 15]);
    }
    return v;
}

// `gzip -9 -n` of "Ostrel gzip fixture\n".
const uint8_t kGzipFixture[] = {
    0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xf3, 0x2f, 0x2e, 0x29,
    0x4a, 0xcd, 0x51, 0x48, 0xaf, 0xca, 0x2c, 0x50, 0x48, 0xcb, 0xac, 0x28, 0x29, 0x2d,
    0x4a, 0xe5, 0x02, 0x00, 0x41, 0x5c, 0x4b, 0x94, 0x14, 0x00, 0x00, 0x00};
const char kGzipText[] = "Ostrel gzip fixture\n";

}  // namespace

TEST(KyCodecTest, CompressBounds) {
    EXPECT_EQ(KyZlib::compressBound(0), 13u);
    EXPECT_EQ(KyLzma::compressBound(0), 32768u);
    EXPECT_EQ(KySnappy::compressBound(0), 32u);
    // The bound is n + (n >> 12) + (n >> 14) + (n >> 25) + 13. An n of 1 << 25 is the smallest for
    // which the last shift gives 1, so every term counts here.
    EXPECT_EQ(KyZlib::compressBound(1u << 25), (1u << 25) + (1u << 13) + (1u << 11) + 1 + 13);
    // The Snappy bound is 32 + n + n / 6, and 600 / 6 gives the 100.
    EXPECT_EQ(KySnappy::compressBound(600), 32u + 600 + 100);
}

TEST(KyCodecTest, ZlibAcceptsGzipAndZlibOfTheSameText) {
    // Leaves out the terminating zero, so the decoded lengths can be used directly to build the
    // strings compared below.
    uint32_t n = sizeof(kGzipText) - 1;
    std::vector<uint8_t> z(KyZlib::compressBound(n));
    uint32_t zLen = uint32_t(z.size());
    ASSERT_TRUE(KyZlib::compress(z.data(), zLen, kGzipText, n));
    EXPECT_EQ(z[0], 0x78);  // zlib header

    char fromZlib[64], fromGzip[64];
    uint32_t a = sizeof(fromZlib), b = sizeof(fromGzip);
    ASSERT_TRUE(KyZlib::uncompress(fromZlib, a, z.data(), zLen));
    ASSERT_TRUE(KyZlib::uncompress(fromGzip, b, kGzipFixture, sizeof(kGzipFixture)));
    EXPECT_EQ(std::string(fromZlib, a), kGzipText);
    EXPECT_EQ(std::string(fromGzip, b), kGzipText);

    // The one-call form takes zlib only.
    uint32_t c = sizeof(fromZlib);
    EXPECT_TRUE(KyZlib::uncompressSimple(fromZlib, c, z.data(), zLen));
    // The call before may have changed c, so it is set back to the full room; otherwise a refusal
    // could come from lack of space.
    c = sizeof(fromGzip);
    EXPECT_FALSE(KyZlib::uncompressSimple(fromGzip, c, kGzipFixture, sizeof(kGzipFixture)));
}

TEST(KyCodecTest, ZlibPartialOutputIsFailure) {
    auto data = sampleData(5000);
    std::vector<uint8_t> z(KyZlib::compressBound(5000));
    uint32_t zLen = uint32_t(z.size());
    ASSERT_TRUE(KyZlib::compress(z.data(), zLen, data.data(), 5000));
    std::vector<uint8_t> out(5000);
    uint32_t small = 4999;
    EXPECT_FALSE(KyZlib::uncompress(out.data(), small, z.data(), zLen));
    uint32_t full = 5000;
    // The missing byte belongs to the checksum that ends a zlib stream. All 5000 bytes may already
    // be out, yet the stream has not reached its end and must count as failed.
    EXPECT_FALSE(KyZlib::uncompress(out.data(), full, z.data(), zLen - 1));  // truncated input
    uint32_t tooSmall = 4;
    EXPECT_FALSE(KyZlib::compress(out.data(), tooSmall, data.data(), 5000));
}

// Each codec through its file road: round trip, a short file, and a short
// destination never reported as success.
TEST(KyCodecTest, FromFileRoundTripsAndRefusesTruncation) {
    // 131072 ends exactly on an output block of the hashing decodes.
    for (size_t n : {size_t(0), size_t(1), size_t(777), size_t(131072), size_t(300000)}) {
        SCOPED_TRACE(n);
        auto data = sampleData(n);
        uint32_t raw = uint32_t(n);
        // The spare byte keeps out.data() a real address when n is 0.
        std::vector<uint8_t> out(n + 1);
        // A decode that hashes its output as it goes: the same bytes and the
        // hash of all of them; with one byte short of room, zlib fails and
        // LZMA (which knows no size) stops there.
        auto expectHashedDecode = [&](auto decode, const std::vector<uint8_t>& packed, uint32_t packedLen,
                                      bool sized) {
            KyMemoryReadStream f(packed.data(), packedLen);
            uint32_t len = raw;
            // The running hash starts from the same basis as the one-pass hash below; with another
            // start the two would differ.
            uint32_t hash = kFnv32Basis;
            // Wipes the result of the decode before, which would otherwise satisfy the comparison
            // even if nothing were written.
            std::fill(out.begin(), out.end(), uint8_t(0xee));
            // A failed ASSERT leaves only the lambda, and the test around it goes on with the next
            // codec.
            ASSERT_TRUE(decode(f, packedLen, out.data(), len, &hash));
            EXPECT_EQ(len, raw);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
            EXPECT_EQ(hash, hashFnv32(data.data(), int32_t(raw), kFnv32Basis));
            // With raw at 0, raw - 1 would wrap round to the largest 32-bit value and claim room
            // that is not there.
            if (raw == 0) return;
            KyMemoryReadStream again(packed.data(), packedLen);
            len = raw - 1;
            const bool ok = decode(again, packedLen, out.data(), len, &hash);
            // For zlib sized is true, so ok must be false. For LZMA it must be true, with len
            // reporting the shortened size: a caller can't tell from the result alone that data
            // was cut off.
            EXPECT_EQ(ok, !sized);
            if (ok) EXPECT_EQ(len, raw - 1);
        };

        std::vector<uint8_t> z(KyZlib::compressBound(raw));
        uint32_t zLen = uint32_t(z.size());
        ASSERT_TRUE(KyZlib::compress(z.data(), zLen, data.data(), raw));
        {
            KyMemoryReadStream f(z.data(), zLen);
            uint32_t len = raw;
            ASSERT_TRUE(KyZlib::uncompressFromFile(f, zLen, out.data(), len));
            EXPECT_EQ(len, raw);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
            KyMemoryReadStream shortFile(z.data(), zLen - 1);
            len = raw;
            EXPECT_FALSE(KyZlib::uncompressFromFile(shortFile, zLen, out.data(), len));
        }
        // The decoder is passed as a function pointer, which carries no default arguments, so the
        // lambda has to supply the hash pointer itself.
        expectHashedDecode(KyZlib::uncompressFromFile, z, zLen, true);

        std::vector<uint8_t> l(KyLzma::compressBound(raw));
        uint32_t lLen = uint32_t(l.size());
        ASSERT_TRUE(KyLzma::compress(l.data(), lLen, data.data(), raw));
        // The byte packs the three settings as (pb * 5 + lp) * 9 + lc, here (2 * 5 + 0) * 9 + 3 =
        // 93.
        EXPECT_EQ(l[0], 0x5d);  // lc 3, lp 0, pb 2
        // Level 9's default dictionary, little-endian, for every input size.
        EXPECT_EQ(l[1] | l[2] << 8 | l[3] << 16 | uint32_t(l[4]) << 24, 1u << 26);
        {
            KyMemoryReadStream f(l.data(), lLen);
            uint32_t len = raw;
            ASSERT_TRUE(KyLzma::uncompressFromFile(f, lLen, out.data(), len));
            EXPECT_EQ(len, raw);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
            KyMemoryReadStream shortFile(l.data(), lLen - 1);
            len = raw;
            EXPECT_FALSE(KyLzma::uncompressFromFile(shortFile, lLen, out.data(), len));
        }
        expectHashedDecode(KyLzma::uncompressFromFile, l, lLen, false);

        std::vector<uint8_t> s(KySnappy::compressBound(raw));
        // Purely a result here: the call succeeds with 0 passed in and is told no capacity, so the
        // destination must be sized with compressBound beforehand.
        uint32_t sLen = 0;
        ASSERT_TRUE(KySnappy::compress(s.data(), sLen, data.data(), raw));
        ASSERT_LE(sLen, s.size());
        {
            KyMemoryReadStream f(s.data(), sLen);
            ASSERT_TRUE(KySnappy::uncompressFromFile(f, sLen, out.data(), raw));
            EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
            // A Snappy stream opens with its raw length, so even empty input packs to at least one
            // byte and sLen - 1 can't wrap.
            KyMemoryReadStream shortFile(s.data(), sLen - 1);
            EXPECT_FALSE(KySnappy::uncompressFromFile(shortFile, sLen, out.data(), raw));
        }
    }
}

TEST(KyCodecTest, SnappyRefusesADeclaredLengthOtherThanTheDestination) {
    auto data = sampleData(4096);
    std::vector<uint8_t> s(KySnappy::compressBound(4096));
    uint32_t sLen = 0;
    KySnappy::compress(s.data(), sLen, data.data(), 4096);
    // A guard after a 100-byte destination must stay untouched.
    std::vector<uint8_t> out(100 + 16, 0xab);
    KyMemoryReadStream f(s.data(), sLen);
    EXPECT_FALSE(KySnappy::uncompressFromFile(f, sLen, out.data(), 100));
    // The loop starts at 0, not 100: the destination itself must be unwritten too, so the refusal
    // has to come before the first byte goes out.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], 0xab) << i;
    // Larger than declared is refused too: the entry's raw size must match.
    std::vector<uint8_t> big(5000);
    KyMemoryReadStream g(s.data(), sLen);
    EXPECT_FALSE(KySnappy::uncompressFromFile(g, sLen, big.data(), 5000));
    uint32_t produced = 0;
    // The memory form takes 5000 as room, not as the exact size, and reports the real 4096
    // separately.
    EXPECT_TRUE(KySnappy::uncompress(big.data(), 5000, produced, s.data(), sLen));
    EXPECT_EQ(produced, 4096u);
}

// The streams come out byte for byte as the encoder makes them with level 9
// and every other parameter at its default (its match finder sized for the
// whole 64 MiB dictionary), whatever the input's size and make-up.
TEST(KyCodecTest, LzmaStreamsAreTheFullDictionaryEncodersBytes) {
    // Lambdas without captures convert to the plain function pointers the library expects.
    ISzAlloc heap = {[](void*, size_t size) { return std::malloc(size); }, [](void*, void* p) { std::free(p); }};
    std::vector<uint8_t> repeated(300000);
    // A run of period 61 whose base value moves up by 7 every 4096 bytes, giving long matches that
    // are broken at regular places.
    for (size_t i = 0; i < repeated.size(); ++i) repeated[i] = uint8_t((i / 4096) * 7 + (i % 61));
    const std::vector<std::vector<uint8_t>> inputs = {{}, {42}, sampleData(1000), sampleData(70000), repeated,
                                                      std::vector<uint8_t>(200000, 0)};
    for (const std::vector<uint8_t>& data : inputs) {
        SCOPED_TRACE(data.size());
        const uint32_t raw = uint32_t(data.size());
        std::vector<uint8_t> ours(KyLzma::compressBound(raw));
        uint32_t oursLen = uint32_t(ours.size());
        ASSERT_TRUE(KyLzma::compress(ours.data(), oursLen, data.data(), raw));
        ours.resize(oursLen);

        CLzmaEncProps props;
        // Must come before the level is set, since it fills in the whole structure, level
        // included.
        LzmaEncProps_Init(&props);
        props.level = 9;
        std::vector<uint8_t> full(KyLzma::compressBound(raw));
        SizeT fullLen = full.size() - LZMA_PROPS_SIZE, propsLen = LZMA_PROPS_SIZE;
        // The properties go to the front and the packed data right behind them, the layout KyLzma
        // produces. The 0 asks for no end marker, so the stream itself does not say where its data
        // stops.
        ASSERT_EQ(LzmaEncode(full.data() + LZMA_PROPS_SIZE, &fullLen, data.data(), raw, &props, full.data(), &propsLen,
                             0, nullptr, &heap, &heap),
                  SZ_OK);
        full.resize(fullLen + LZMA_PROPS_SIZE);
        EXPECT_EQ(ours, full);
    }
}

TEST(KyCodecTest, LzmaOfGarbageFails) {
    // The first byte holds the packed lc, lp and pb, whose largest valid value is 224, so 0xff is
    // refused from the header alone.
    std::vector<uint8_t> junk(64, 0xff);
    std::vector<uint8_t> out(1000);
    KyMemoryReadStream f(junk.data(), 64);
    uint32_t len = 1000;
    EXPECT_FALSE(KyLzma::uncompressFromFile(f, 64, out.data(), len));
    uint32_t tiny = 4;
    // Four bytes are fewer than the five of the properties header.
    EXPECT_FALSE(KyLzma::uncompress(out.data(), tiny, junk.data(), 4));
}
