/*
 * Checks Base64 against fixed texts and by round trip. Encoding appends to the caller's string and
 * decoding appends to a KyArray, while decodeInto fills a raw buffer and fails when the stated
 * capacity is below decodedSize. Malformed text makes the array form fail and empties the array,
 * including what the caller had in it.
 */
#include "KyBase64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(KyBase64Test, EncodePadsAndAppends) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        std::string text;
        KyBase64::encode(c.in, int32_t(strlen(c.in)), text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    std::string text = "keep:";
    // Cut into groups of six bits, these bytes are 62, 63, 62, 63, so the output uses both symbols
    // of the alphabet that are neither letters nor digits.
    const uint8_t bytes[] = {0xfb, 0xff, 0xbf};
    KyBase64::encode(bytes, 3, text);
    EXPECT_EQ(text, "keep:+/+/");
}

TEST(KyBase64Test, DecodedSize) {
    EXPECT_EQ(KyBase64::decodedSize("", 0), 0);
    EXPECT_EQ(KyBase64::decodedSize("Zg==", 4), 1);
    EXPECT_EQ(KyBase64::decodedSize("Zm8=", 4), 2);
    EXPECT_EQ(KyBase64::decodedSize("Zm9v", 4), 3);
    EXPECT_EQ(KyBase64::decodedSize("=", 1), 0);  // never below zero
    EXPECT_EQ(KyBase64::decodedSize("==", 2), 0);
}

TEST(KyBase64Test, DecodeRoundTripsEveryByte) {
    KyArray<uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(uint8_t(i));
    // The small lengths leave 0, 1 or 2 bytes over after groups of three, which covers each form
    // of padding; 256 takes in every byte value.
    for (int32_t n : {0, 1, 2, 3, 4, 255, 256}) {
        KyArray<uint8_t> part;
        for (int32_t i = 0; i < n; ++i) part.push_back(bytes[i]);
        std::string text;
        KyBase64::encodeArray(part, text);
        KyArray<uint8_t> back;
        back.push_back(7);  // decode appends
        ASSERT_TRUE(KyBase64::decode(text, back)) << n;
        ASSERT_EQ(back.size(), n + 1);
        EXPECT_EQ(back[0], 7);
        if (n > 0) {
            EXPECT_EQ(std::memcmp(back.data() + 1, part.data(), size_t(n)), 0);
        }
    }
}

TEST(KyBase64Test, MalformedTextFailsAndEmptiesTheArray) {
    const char* bad[] = {
        "Zg", "Zg=", "Zm9vYg=", "Zm9vYm",   // lengths that are not a multiple of 4
        "Zm 9", "Zm9v Zm9v", "Zm9\n",            // blanks and line breaks inside
        "Z===", "====", "Zg=a", "Zg==Zm9v",      // "=" misplaced
        "Zm9*",                                 // outside the alphabet
    };
    for (const char* text : bad) {
        KyArray<uint8_t> out;
        // Starting with one element makes the size check below prove that a failure drops earlier
        // content too.
        out.push_back(1);
        EXPECT_FALSE(KyBase64::decode(text, out)) << text;
        EXPECT_EQ(out.size(), 0) << text;
    }
    uint8_t one = 0;
    EXPECT_FALSE(KyBase64::decodeInto("Zg==", 4, &one, 0));  // capacity below decodedSize
    EXPECT_TRUE(KyBase64::decodeInto("Zg==", 4, &one, 1));
    EXPECT_EQ(one, 'f');
}

TEST(KyBase64Test, DecodeNeverWritesPastDecodedSize) {
    uint8_t buf[8];
    std::memset(buf, 0xee, sizeof(buf));
    EXPECT_FALSE(KyBase64::decodeInto("Zm9vYmE", 7, buf, 3));  // 7 characters would make 5 bytes
    // Only the bytes from index 3 on must keep their fill; what a failed call leaves in the first
    // three is not checked.
    for (int i = 3; i < 8; ++i) EXPECT_EQ(buf[i], 0xee);
}
