// The datagram cipher against OpenSSL's AES-CBC and HMAC: key sizes, a fresh
// IV per datagram, refused inputs.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <string>
#include <vector>

#include "DatagramCipher.h"

using ExitGames::Photon::Internal::DatagramCipher;

namespace PhotonDatagramCipherTests {

// Repeatable test bytes: each is 31 more than the one before, modulo 256, so seed 3 gives 3, 34,
// 65. As 31 is odd, no value repeats within 256 bytes.
std::vector<uint8_t> bytesOf(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 31);
    return v;
}

std::vector<uint8_t> encryptWith(const DatagramCipher& c, const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> out(size_t(DatagramCipher::encryptedSize(int(plain.size()))));
    const int n = c.encrypt(plain.data(), int(plain.size()), out.data(), int(out.size()));
    // Cuts the buffer to the length encrypt reports; a refusal reports 0 and so gives an empty
    // vector.
    out.resize(size_t(n));
    return out;
}

std::vector<uint8_t> decryptWith(const DatagramCipher& c, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out(data.size());
    const int n = c.decrypt(data.data(), int(data.size()), out.data(), int(out.size()));
    // A failure becomes the single byte 0xEE, because an empty vector is the correct result for an
    // empty plaintext.
    if (n < 0) return {0xEE};
    out.resize(size_t(n));
    return out;
}

// OpenSSL's decryption of IV-and-ciphertext.
std::vector<uint8_t> openSslDecrypt(const std::vector<uint8_t>& key, const std::vector<uint8_t>& data) {
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_cbc() : key.size() == 24 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // The first 16 bytes of the datagram are the IV; the ciphertext starts right after them.
    EVP_DecryptInit_ex(ctx, cipher, nullptr, key.data(), data.data());
    // OpenSSL may write up to one block more than it is given during an update, hence the 16 spare
    // bytes.
    std::vector<uint8_t> out(data.size() + 16);
    int a = 0, b = 0;
    EVP_DecryptUpdate(ctx, out.data(), &a, data.data() + 16, int(data.size()) - 16);
    // The final step checks and strips the padding, and appends its bytes after the first a. If
    // the padding is wrong, the result is empty.
    const int ok = EVP_DecryptFinal_ex(ctx, out.data() + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(ok == 1 ? size_t(a + b) : 0);
    return out;
}

}  // namespace PhotonDatagramCipherTests

using namespace PhotonDatagramCipherTests;

TEST(PhotonDatagramCipher, KeySizeChoosesTheAesVariantAndOpenSslReadsTheResult) {
    const std::vector<uint8_t> hmacKey = bytesOf(32, 3);
    for (size_t keySize : {16u, 24u, 32u}) {
        const std::vector<uint8_t> key = bytesOf(keySize, 9);
        const DatagramCipher c(key.data(), int(keySize), hmacKey.data(), 32);
        ASSERT_TRUE(c.isValid());
        // The lengths sit on both sides of a block edge, where padding changes the size, plus an
        // empty and a large message.
        for (size_t n : {0u, 1u, 15u, 16u, 17u, 1151u}) {
            const std::vector<uint8_t> plain = bytesOf(n, uint8_t(n));
            const std::vector<uint8_t> sealed = encryptWith(c, plain);
            // Padding adds at least one byte, so a full block gains another: 15 bytes give 16 + 16
            // = 32, 16 bytes give 16 + 32 = 48, and 1151 give 16 + 1152 = 1168.
            ASSERT_EQ(sealed.size(), size_t(16 + 16 * (n / 16 + 1))) << keySize << "/" << n;
            // Checked by OpenSSL first: a round trip through the cipher alone would also pass if
            // encrypt and decrypt shared the same mistake.
            EXPECT_EQ(openSslDecrypt(key, sealed), plain) << keySize << "/" << n;
            EXPECT_EQ(decryptWith(c, sealed), plain) << keySize << "/" << n;
        }
    }
}

TEST(PhotonDatagramCipher, EveryEncryptionDrawsAFreshIv) {
    const std::vector<uint8_t> key = bytesOf(32, 1);
    const DatagramCipher c(key.data(), 32, key.data(), 32);
    const std::vector<uint8_t> plain = bytesOf(40, 5);
    const std::vector<uint8_t> a = encryptWith(c, plain);
    const std::vector<uint8_t> b = encryptWith(c, plain);
    ASSERT_EQ(a.size(), b.size());
    // Key and plaintext are the same, so the difference can come from the IV alone.
    EXPECT_NE(a, b);
    // Not chained either: the second IV is not the first ciphertext's last block.
    EXPECT_NE(std::vector<uint8_t>(b.begin(), b.begin() + 16), std::vector<uint8_t>(a.end() - 16, a.end()));
    // Each datagram carries its own IV, so one cipher object reads both without having to track
    // what it encrypted last.
    EXPECT_EQ(decryptWith(c, a), plain);
    EXPECT_EQ(decryptWith(c, b), plain);
}

TEST(PhotonDatagramCipher, RefusedInputsGiveTheEmptyResult) {
    const std::vector<uint8_t> key = bytesOf(32, 1);
    const DatagramCipher c(key.data(), 32, key.data(), 32);
    // 20 bytes pad to 32, and the IV makes 48.
    const std::vector<uint8_t> sealed = encryptWith(c, bytesOf(20, 2));
    uint8_t out[128];
    EXPECT_EQ(c.decrypt(sealed.data(), 31, out, sizeof out), -1);  // under IV and one block
    // Less the IV, 40 bytes leave 24, which is one and a half blocks.
    EXPECT_EQ(c.decrypt(sealed.data(), 40, out, sizeof out), -1);  // not whole blocks
    EXPECT_EQ(c.decrypt(sealed.data(), int(sealed.size()), out, 8), -1);  // no room
    std::vector<uint8_t> wrongKeyData = sealed;
    const std::vector<uint8_t> otherKey = bytesOf(32, 77);
    const DatagramCipher other(otherKey.data(), 32, otherKey.data(), 32);
    // A wrong key almost always breaks the padding; when it happens to read,
    // the bytes are not the plaintext.
    const std::vector<uint8_t> got = decryptWith(other, wrongKeyData);
    EXPECT_NE(got, bytesOf(20, 2));
    uint8_t small[8];
    // encrypt reports refusal as 0, since even an empty message produces output; decrypt needs -1,
    // because 0 is a valid plaintext length. Here 48 bytes would have to fit into 8.
    EXPECT_EQ(c.encrypt(key.data(), 20, small, sizeof small), 0);

    // None of these is 16, 24 or 32. The key holds just 32 bytes, so the size 33 must be turned
    // down before that many are read.
    for (int badSize : {0, 15, 20, 33}) {
        const DatagramCipher bad(key.data(), badSize, key.data(), 32);
        EXPECT_FALSE(bad.isValid()) << badSize;
        uint8_t buffer[64];
        EXPECT_EQ(bad.encrypt(key.data(), 4, buffer, sizeof buffer), 0);
        uint8_t mac[32];
        // The HMAC key is fine here, yet a bad AES key disables the digest too: an invalid cipher
        // refuses every operation tried on it.
        EXPECT_FALSE(bad.computeHmac(key.data(), 4, mac));
    }
}

TEST(PhotonDatagramCipher, HmacIsSha256OfExactlyTheGivenBytes) {
    // RFC 4231 test case 2.
    const std::string key = "Jefe";
    const std::string data = "what do ya want for nothing?";
    // The AES key merely makes the object valid and has no part in the digest. The HMAC key is 4
    // bytes long, so its length is not tied to the AES sizes.
    const DatagramCipher c(reinterpret_cast<const uint8_t*>("0123456789abcdef"), 16,
                           reinterpret_cast<const uint8_t*>(key.data()), int(key.size()));
    uint8_t mac[32];
    ASSERT_TRUE(c.computeHmac(reinterpret_cast<const uint8_t*>(data.data()), int(data.size()), mac));
    const uint8_t expected[32] = {0x5b, 0xdc, 0xc1, 0x46, 0xbf, 0x60, 0x75, 0x4e, 0x6a, 0x04, 0x24,
                                  0x26, 0x08, 0x95, 0x75, 0xc7, 0x5a, 0x00, 0x3f, 0x08, 0x9d, 0x27,
                                  0x39, 0x83, 0x9d, 0xec, 0x58, 0xb9, 0x64, 0xec, 0x38, 0x43};
    EXPECT_EQ(std::memcmp(mac, expected, 32), 0);
    // The same call again gives the same digest: no state carries over.
    uint8_t again[32];
    ASSERT_TRUE(c.computeHmac(reinterpret_cast<const uint8_t*>(data.data()), int(data.size()), again));
    EXPECT_EQ(std::memcmp(again, expected, 32), 0);
    uint8_t shorter[32];
    // Leaving out the last of the 28 bytes must change the digest, which shows that the length
    // passed in is respected.
    ASSERT_TRUE(c.computeHmac(reinterpret_cast<const uint8_t*>(data.data()), int(data.size()) - 1, shorter));
    EXPECT_NE(std::memcmp(shorter, expected, 32), 0);
}
