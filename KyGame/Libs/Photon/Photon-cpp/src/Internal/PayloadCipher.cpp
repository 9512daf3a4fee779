/*
 * Encrypts and decrypts byte arrays with a table-based software AES. The substitution tables are
 * computed at compile time from the field arithmetic at the top. Each call expands its key into an
 * AesSchedule on the stack, runs the blocks in place through encryptBlock or decryptBlock and
 * hands back a newly allocated array. The schedule knows single blocks; chaining and padding
 * belong to encrypt and decrypt.
 */
#include "PayloadCipher.h"

#include <array>

#include "MemoryManagement.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

namespace {

// Doubling in GF(2^8): a bit pushed out at the top is folded back in as 0x1B, so 0x57 gives 0xAE
// and 0x80 gives 0x1B.
constexpr uint8_t aesXtime(uint8_t x) { return uint8_t((x << 1) ^ ((x >> 7) * 0x1B)); }

// Shift-and-add product: a is doubled per bit of b and added (by XOR) where the bit is set. For b
// = 9, bits 0 and 3, the result is a ^ 8a.
constexpr uint8_t aesMul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = aesXtime(a);
        b >>= 1;
    }
    return r;
}

// The S-box: the multiplicative inverse in GF(2^8) (through powers of the
// generator 3) and the affine map.
constexpr std::array<uint8_t, 256> aesMakeSbox() {
    std::array<uint8_t, 256> power{};
    std::array<uint8_t, 256> log{};
    uint8_t x = 1;
    for (int i = 0; i < 255; ++i) {
        power[size_t(i)] = x;
        log[x] = uint8_t(i);
        x = uint8_t(x ^ aesXtime(x));  // times 3
    }
    std::array<uint8_t, 256> s{};
    for (int v = 0; v < 256; ++v) {
        // The inverse of 3^k is 3^(255-k). For v = 1 the log is 0, and the modulo turns index 255
        // into 0; power[255] is never filled and would give 0. Zero has no inverse and stays 0.
        const uint8_t inv = v == 0 ? 0 : power[size_t((255 - log[size_t(v)]) % 255)];
        uint8_t b = inv;
        // XORs the constant with inv and its four left rotations. For v = 1: 0x01 ^ 0x02 ^ 0x04 ^
        // 0x08 ^ 0x10 = 0x1F, and 0x1F ^ 0x63 = 0x7C.
        uint8_t r = 0x63;
        for (int i = 0; i < 5; ++i) {
            r ^= b;
            b = uint8_t((b << 1) | (b >> 7));
        }
        s[size_t(v)] = r;
    }
    return s;
}

constexpr std::array<uint8_t, 256> aesMakeInverse(const std::array<uint8_t, 256>& s) {
    std::array<uint8_t, 256> inv{};
    for (int x = 0; x < 256; ++x) inv[s[size_t(x)]] = uint8_t(x);
    return inv;
}

constexpr std::array<uint8_t, 256> kAesSbox = aesMakeSbox();
constexpr std::array<uint8_t, 256> kAesInvSbox = aesMakeInverse(kAesSbox);
static_assert(kAesSbox[0] == 0x63 && kAesSbox[1] == 0x7C && kAesSbox[0x53] == 0xED, "AES S-box");

constexpr int kAesRounds = 14;

struct AesSchedule {
    uint8_t roundKeys[16 * (kAesRounds + 1)];

    explicit AesSchedule(const uint8_t* key) {
        static const uint8_t kRcon[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
        for (int i = 0; i < 32; ++i) roundKeys[i] = key[i];
        // i counts four-byte words: the key gives words 0 to 7, and each later word is the one
        // eight back XORed with t. The largest multiple of 8 below 60 is 56, which uses kRcon[6],
        // the last entry.
        for (int i = 8; i < 4 * (kAesRounds + 1); ++i) {
            uint8_t t[4] = {roundKeys[4 * (i - 1)], roundKeys[4 * (i - 1) + 1], roundKeys[4 * (i - 1) + 2],
                            roundKeys[4 * (i - 1) + 3]};
            if (i % 8 == 0) {
                const uint8_t first = t[0];
                t[0] = uint8_t(kAesSbox[t[1]] ^ kRcon[i / 8 - 1]);
                t[1] = kAesSbox[t[2]];
                t[2] = kAesSbox[t[3]];
                t[3] = kAesSbox[first];
            } else if (i % 8 == 4) {
                for (uint8_t& b : t) b = kAesSbox[b];
            }
            for (int j = 0; j < 4; ++j) roundKeys[4 * i + j] = uint8_t(roundKeys[4 * (i - 8) + j] ^ t[j]);
        }
    }
    ~AesSchedule() {
        // Writing through volatile keeps the compiler from dropping stores to an object that is
        // about to end.
        volatile uint8_t* p = roundKeys;
        for (size_t i = 0; i < sizeof roundKeys; ++i) p[i] = 0;
    }
    AesSchedule(const AesSchedule&) = delete;
    AesSchedule& operator=(const AesSchedule&) = delete;

    void addRoundKey(uint8_t* s, int round) const {
        for (int i = 0; i < 16; ++i) s[i] ^= roundKeys[16 * round + i];
    }

    void encryptBlock(uint8_t* s) const {
        addRoundKey(s, 0);
        for (int round = 1; round <= kAesRounds; ++round) {
            uint8_t t[16];
            // Byte 4 * c + r is row r of column c. Substitution and row shift happen together: row
            // r comes from r columns to the right, so t[14] (c = 3, r = 2) reads s[6]. The
            // separate t keeps bytes still to be read from being overwritten.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) t[4 * c + r] = kAesSbox[s[4 * ((c + r) % 4) + r]];
            // The last round has no column mix; decryptBlock counts on this when it starts.
            if (round != kAesRounds) {
                for (int c = 0; c < 4; ++c) {
                    const uint8_t a0 = t[4 * c], a1 = t[4 * c + 1], a2 = t[4 * c + 2], a3 = t[4 * c + 3];
                    s[4 * c] = uint8_t(aesXtime(a0) ^ aesXtime(a1) ^ a1 ^ a2 ^ a3);
                    s[4 * c + 1] = uint8_t(a0 ^ aesXtime(a1) ^ aesXtime(a2) ^ a2 ^ a3);
                    s[4 * c + 2] = uint8_t(a0 ^ a1 ^ aesXtime(a2) ^ aesXtime(a3) ^ a3);
                    s[4 * c + 3] = uint8_t(aesXtime(a0) ^ a0 ^ a1 ^ a2 ^ aesXtime(a3));
                }
            } else {
                for (int i = 0; i < 16; ++i) s[i] = t[i];
            }
            addRoundKey(s, round);
        }
    }

    void decryptBlock(uint8_t* s) const {
        addRoundKey(s, kAesRounds);
        // Each pass undoes the row shift and substitution of round + 1, then this round's key and
        // column mix. Round 0 was a bare key addition, so nothing is unmixed there.
        for (int round = kAesRounds - 1; round >= 0; --round) {
            uint8_t t[16];
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) t[4 * ((c + r) % 4) + r] = kAesInvSbox[s[4 * c + r]];
            for (int i = 0; i < 16; ++i) s[i] = t[i];
            addRoundKey(s, round);
            if (round != 0) {
                for (int c = 0; c < 4; ++c) {
                    const uint8_t a0 = s[4 * c], a1 = s[4 * c + 1], a2 = s[4 * c + 2], a3 = s[4 * c + 3];
                    s[4 * c] = uint8_t(aesMul(a0, 14) ^ aesMul(a1, 11) ^ aesMul(a2, 13) ^ aesMul(a3, 9));
                    s[4 * c + 1] = uint8_t(aesMul(a0, 9) ^ aesMul(a1, 14) ^ aesMul(a2, 11) ^ aesMul(a3, 13));
                    s[4 * c + 2] = uint8_t(aesMul(a0, 13) ^ aesMul(a1, 9) ^ aesMul(a2, 14) ^ aesMul(a3, 11));
                    s[4 * c + 3] = uint8_t(aesMul(a0, 11) ^ aesMul(a1, 13) ^ aesMul(a2, 9) ^ aesMul(a3, 14));
                }
            }
        }
    }
};

}  // namespace

uint8_t* PayloadCipher::encrypt(const uint8_t* plaintext, int n, const uint8_t key[kKeySize], int& outLength) {
    if (n < 0) n = 0;
    // Padding is added even to full blocks: n = 5 gives 16 bytes with pad 11, n = 16 gives 32 with
    // pad 16.
    const int total = kBlockSize * (n / kBlockSize + 1);
    const uint8_t pad = uint8_t(total - n);
    uint8_t* out = Common::MemoryManagement::allocateArray<uint8_t>(size_t(total));
    for (int i = 0; i < n; ++i) out[i] = plaintext[i];
    for (int i = n; i < total; ++i) out[i] = pad;
    const AesSchedule schedule(key);
    // CBC with a zero vector: the first block goes in unchanged.
    for (int b = 0; b < total; b += kBlockSize) {
        // The preceding block is already ciphertext here, so blocks must be handled in ascending
        // order.
        if (b)
            for (int i = 0; i < kBlockSize; ++i) out[b + i] ^= out[b - kBlockSize + i];
        schedule.encryptBlock(out + b);
    }
    outLength = total;
    return out;
}

uint8_t* PayloadCipher::decrypt(const uint8_t* ciphertext, int n, const uint8_t key[kKeySize], int& outLength) {
    outLength = 0;
    if (n <= 0 || n % kBlockSize) return nullptr;
    uint8_t* out = Common::MemoryManagement::allocateArray<uint8_t>(size_t(n));
    for (int i = 0; i < n; ++i) out[i] = ciphertext[i];
    const AesSchedule schedule(key);
    for (int b = 0; b < n; b += kBlockSize) {
        schedule.decryptBlock(out + b);
        // The chaining value is read from the input, because the preceding block in out has
        // already become plaintext.
        if (b)
            for (int i = 0; i < kBlockSize; ++i) out[b + i] ^= ciphertext[b - kBlockSize + i];
    }
    const uint8_t v = out[n - 1];
    int length = n;
    if (v >= 1 && v <= kBlockSize) {
        bool padded = true;
        // n is at least 16, so n - v cannot go below 0. Sixteen bytes ending in eleven 11s give
        // length 5; sixteen 16s give length 0 with a non-null array.
        for (int i = n - v; i < n; ++i) padded = padded && out[i] == v;
        if (padded) length = n - v;
    }
    outLength = length;
    return out;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
