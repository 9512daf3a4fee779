/*
 * Checks AES-128 in CBC mode against published vectors, in both directions, and then the rules
 * around the cipher calls: in-place use, lengths that are not whole blocks, null arguments and use
 * from several threads. The tests write their vectors as hex text, turn it into bytes and hand raw
 * pointers to the static calls, which take the key and the initialisation vector anew each time.
 */
#include "KyAes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Reads two digits at a time, so an odd last digit is dropped. std::stoi throws if a pair does not
// start with a hex digit.
std::vector<uint8_t> hex(const char* text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; text[i] && text[i + 1]; i += 2) out.push_back(uint8_t(std::stoi(std::string(text + i, 2), nullptr, 16)));
    return out;
}

}  // namespace

TEST(KyAesTest, Fips197VectorAsFirstCbcBlock) {
    // With a zero initialisation vector the first CBC block is the plain cipher.
    auto key = hex("000102030405060708090a0b0c0d0e0f");
    auto plain = hex("00112233445566778899aabbccddeeff");
    uint8_t iv[16] = {};
    uint8_t out[16];
    ASSERT_TRUE(KyAes::encryptCbc(out, plain.data(), 16, key.data(), iv));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    uint8_t back[16];
    ASSERT_TRUE(KyAes::decryptCbc(back, out, 16, key.data(), iv));
    EXPECT_EQ(std::vector<uint8_t>(back, back + 16), plain);
}

// Two blocks are needed to see the chaining, because the second plain block is mixed with the
// first cipher block before it is encrypted.
TEST(KyAesTest, CbcChainsBlocks) {
    // NIST SP 800-38A, F.2.1 (CBC-AES128), first two blocks.
    auto key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    auto iv = hex("000102030405060708090a0b0c0d0e0f");
    auto plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    std::vector<uint8_t> out(32);
    ASSERT_TRUE(KyAes::encryptCbc(out.data(), plain.data(), 32, key.data(), iv.data()));
    EXPECT_EQ(out, hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"));
    // In place.
    std::vector<uint8_t> buf = out;
    // Decrypting a block needs the cipher block before it, which in-place output has already
    // overwritten. The cipher therefore has to keep a copy of it.
    ASSERT_TRUE(KyAes::decryptCbc(buf.data(), buf.data(), 32, key.data(), iv.data()));
    EXPECT_EQ(buf, plain);
}

TEST(KyAesTest, LengthRoundsUpToWholeBlocks) {
    uint8_t key[16] = {1}, iv[16] = {2};
    // 17 bytes become two blocks, so src has 32 bytes to read. Its last 15 are zero and must come
    // back as zero. The 0xcc filling shows how far the output was written.
    std::vector<uint8_t> src(32, 0), out(48, 0xcc), back(32);
    std::memcpy(src.data(), "seventeen bytes!!", 17);
    ASSERT_TRUE(KyAes::encryptCbc(out.data(), src.data(), 17, key, iv));
    EXPECT_NE(out[31], 0xcc);   // two blocks written
    EXPECT_EQ(out[32], 0xcc);   // not three
    ASSERT_TRUE(KyAes::decryptCbc(back.data(), out.data(), 17, key, iv));
    EXPECT_EQ(back, src);
    // A length of zero succeeds with nothing to encrypt, while a null key or vector is refused.
    EXPECT_TRUE(KyAes::encryptCbc(out.data(), src.data(), 0, key, iv));
    EXPECT_FALSE(KyAes::encryptCbc(out.data(), src.data(), 16, nullptr, iv));
    EXPECT_FALSE(KyAes::decryptCbc(out.data(), src.data(), 16, key, nullptr));
}

TEST(KyAesTest, CallsOnSeveralThreadsDoNotShareState) {
    auto key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    auto iv = hex("000102030405060708090a0b0c0d0e0f");
    auto plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    auto expected = hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    std::vector<std::thread> threads;
    // One slot per thread lets each count without a lock. The vector keeps its size while they run
    // and is read after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            uint8_t otherKey[16] = {uint8_t(t)};
            for (int i = 0; i < 2000; ++i) {
                std::vector<uint8_t> out(32), scratch(32);
                // Encrypting under another key just before the checked call would spoil the result
                // if threads shared an expanded key.
                KyAes::encryptCbc(scratch.data(), plain.data(), 32, otherKey, iv.data());
                KyAes::encryptCbc(out.data(), plain.data(), 32, key.data(), iv.data());
                if (out != expected) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}
