// The payload cipher (AES-256-CBC, zero vector, PKCS#7) and SHA-256, against OpenSSL's.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <vector>

#include "Common.h"
#include "PayloadCipher.h"
#include "Sha256.h"

using ExitGames::Common::MemoryManagement::deallocateArray;
using ExitGames::Photon::Internal::PayloadCipher;
using ExitGames::Photon::Internal::Sha256;

namespace {

// The 32 bytes that AES-256 needs. Both implementations use this same key, otherwise their outputs
// could not be compared.
const uint8_t kCipherTestKey[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                                    0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                                    0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};

// A xorshift generator gives the same bytes for the same size and seed, so failures repeat. Zero
// would be a fixed point of the shifts; adding a seed of at most 255 to the constant neither wraps
// nor gives zero.
std::vector<uint8_t> cipherTestBytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    uint32_t x = 2463534242u + seed;
    for (uint8_t& b : v) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = uint8_t(x);
    }
    return v;
}

// OpenSSL's AES-256-CBC with a zero vector; padding on or off.
std::vector<uint8_t> cipherOpenSsl(const std::vector<uint8_t>& in, bool encrypt, bool padding) {
    const uint8_t iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kCipherTestKey, iv, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0);
    // Leaves room for the update's output and for the last block that padding adds; the vector is
    // cut to the real length at the end.
    std::vector<uint8_t> out(in.size() + 32);
    int n = 0;
    int tail = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), int(in.size()));
    // Writes the padded last block when encrypting. With padding off and whole blocks as input it
    // adds nothing, and tail stays 0.
    EVP_CipherFinal_ex(ctx, out.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(n + tail));
    return out;
}

// Both directions return a library array and put its length in n. The bytes are copied before the
// array goes back through deallocateArray, which must match how it was allocated.
std::vector<uint8_t> cipherOurs(const std::vector<uint8_t>& in, bool encrypt) {
    int n = 0;
    uint8_t* p = encrypt ? PayloadCipher::encrypt(in.data(), int(in.size()), kCipherTestKey, n)
                         : PayloadCipher::decrypt(in.data(), int(in.size()), kCipherTestKey, n);
    std::vector<uint8_t> out(p, p + n);
    deallocateArray(p);
    return out;
}

}  // namespace

TEST(PhotonPayloadCipher, SizesTable) {
    const struct {
        int plain;
        int cipher;
    } cases[] = {{0, 16}, {15, 16}, {16, 32}, {31, 32}, {32, 48}};
    // PKCS#7 adds between 1 and 16 bytes. So 15 bytes fill up to 16, while 16 bytes get a whole
    // block more and become 32.
    for (const auto& c : cases) EXPECT_EQ(cipherOurs(cipherTestBytes(size_t(c.plain), 1), true).size(), size_t(c.cipher)) << c.plain;
}

TEST(PhotonPayloadCipher, EveryLengthRoundTripsAndMatchesOpenSsl) {
    // Lengths 0 to 64 meet each padding size from 1 to 16 and several exact block ends.
    for (size_t n = 0; n <= 64; ++n) {
        const std::vector<uint8_t> plain = cipherTestBytes(n, uint8_t(n));
        const std::vector<uint8_t> sealed = cipherOurs(plain, true);
        // The comparison with OpenSSL comes beside the round trip because an error made alike in
        // both directions would cancel out there.
        EXPECT_EQ(sealed, cipherOpenSsl(plain, true, true)) << n;
        EXPECT_EQ(cipherOurs(sealed, false), plain) << n;
    }
}

TEST(PhotonPayloadCipher, LenientUnpadding) {
    // A last block ending 03 03 02 is no valid padding: kept whole.
    std::vector<uint8_t> block = cipherTestBytes(16, 9);
    // Sealing with OpenSSL's padding off lets the test choose the block's last bytes freely.
    block[13] = 3, block[14] = 3, block[15] = 2;
    EXPECT_EQ(cipherOurs(cipherOpenSsl(block, true, false), false), block);
    // 03 03 03 is: three bytes go.
    block[15] = 3;
    // 16 bytes less 3 of padding leave 13.
    EXPECT_EQ(cipherOurs(cipherOpenSsl(block, true, false), false).size(), 13u);
    // A last byte of 0 or above 16 removes nothing either.
    block[15] = 0;
    EXPECT_EQ(cipherOurs(cipherOpenSsl(block, true, false), false).size(), 16u);
    block[15] = 17;
    EXPECT_EQ(cipherOurs(cipherOpenSsl(block, true, false), false).size(), 16u);
}

TEST(PhotonPayloadCipher, LengthsThatAreNoBlocksAreNotDecrypted) {
    for (size_t n : {size_t(0), size_t(20), size_t(15), size_t(33)}) {
        const std::vector<uint8_t> in = cipherTestBytes(n, 3);
        // Starts at -1 to prove that the call itself writes the 0.
        int length = -1;
        EXPECT_EQ(PayloadCipher::decrypt(in.data(), int(n), kCipherTestKey, length), nullptr) << n;
        EXPECT_EQ(length, 0) << n;
    }
}

TEST(PhotonSha256, KnownDigestAndOpenSsl) {
    uint8_t d[32];
    Sha256::digest(reinterpret_cast<const uint8_t*>("abc"), 3, d);
    static const uint8_t abc[32] = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                    0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                    0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
    // Raw arrays would compare as pointers; vectors compare their contents.
    EXPECT_EQ(std::vector<uint8_t>(d, d + 32), std::vector<uint8_t>(abc, abc + 32));
    // Steps of 7 include 56, the first length at which SHA-256's padding needs a second block, and
    // 63, one byte short of a full block.
    for (size_t n = 0; n <= 200; n += 7) {
        const std::vector<uint8_t> in = cipherTestBytes(n, uint8_t(n));
        uint8_t ours[32];
        uint8_t theirs[32];
        // In pieces of 5 bytes, so block boundaries fall inside updates.
        Sha256 s;
        // The last piece is what remains: 7 bytes go in as 5 and 2. For length 0 the loop does not
        // run, so final works without an update.
        for (size_t i = 0; i < n; i += 5) s.update(in.data() + i, n - i < 5 ? n - i : 5);
        s.final(ours);
        SHA256(in.data(), n, theirs);
        EXPECT_EQ(std::vector<uint8_t>(ours, ours + 32), std::vector<uint8_t>(theirs, theirs + 32)) << n;
    }
}
