/*
 * Computes SHA-256 over input that arrives in pieces of any size. update collects bytes in a
 * 64-byte buffer and hands each full buffer to block, which mixes it into the eight state words.
 * final pads through update itself, writes the state out big-endian and leaves the object ready
 * for a new message.
 */
#include "Sha256.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

namespace {

const uint32_t kSha256K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

inline uint32_t sha256Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

Sha256::~Sha256() { wipe(); }

// Clears the whole object, buffered input included. The volatile pointer keeps the compiler from
// removing the writes, which matters most in the destructor, where nothing reads them afterwards.
void Sha256::wipe() {
    volatile uint8_t* p = reinterpret_cast<volatile uint8_t*>(this);
    for (size_t i = 0; i < sizeof(*this); ++i) p[i] = 0;
}

void Sha256::init() {
    static const uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    for (int i = 0; i < 8; ++i) mState[i] = kInitial[i];
    mBitLength = 0;
    mBuffered = 0;
}

void Sha256::block(const uint8_t* p) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 | p[4 * i + 3];
    // Stretches the 16 big-endian message words to 64, one for each round; unsigned addition wraps
    // modulo 2^32 as the algorithm requires.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = sha256Rotr(w[i - 15], 7) ^ sha256Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = sha256Rotr(w[i - 2], 17) ^ sha256Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = mState[0], b = mState[1], c = mState[2], d = mState[3];
    uint32_t e = mState[4], f = mState[5], g = mState[6], h = mState[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t s1 = sha256Rotr(e, 6) ^ sha256Rotr(e, 11) ^ sha256Rotr(e, 25);
        const uint32_t ch = (e & f) ^ (~e & g);
        const uint32_t t1 = h + s1 + ch + kSha256K[i] + w[i];
        const uint32_t s0 = sha256Rotr(a, 2) ^ sha256Rotr(a, 13) ^ sha256Rotr(a, 22);
        const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + maj;
        h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    mState[0] += a, mState[1] += b, mState[2] += c, mState[3] += d;
    mState[4] += e, mState[5] += f, mState[6] += g, mState[7] += h;
    // The schedule holds the message itself in its first 16 words, so it is cleared from the
    // stack.
    volatile uint32_t* vw = w;
    for (int i = 0; i < 64; ++i) vw[i] = 0;
}

void Sha256::update(const uint8_t* data, size_t length) {
    mBitLength += uint64_t(length) * 8;
    while (length) {
        // Takes what still fits in the buffer: with 60 bytes buffered and 10 arriving, 4 complete
        // a block and the next turn buffers the other 6.
        const size_t take = 64 - mBuffered < length ? 64 - mBuffered : length;
        for (size_t i = 0; i < take; ++i) mBuffer[mBuffered + i] = data[i];
        mBuffered += take;
        data += take;
        length -= take;
        if (mBuffered == 64) {
            block(mBuffer);
            mBuffered = 0;
        }
    }
}

void Sha256::final(uint8_t digest[kDigestSize]) {
    // The length is saved first because the padding passes through update, which keeps adding to
    // mBitLength.
    const uint64_t bits = mBitLength;
    const uint8_t one = 0x80;
    const uint8_t zero = 0;
    // For a 3-byte message the 0x80 makes 4 bytes, 52 zeros make 56, and the 8 length bytes
    // complete one block. For 60 bytes the zeros run through the end of this block and on to 56 in
    // the next.
    update(&one, 1);
    while (mBuffered != 56) update(&zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = uint8_t(bits >> (56 - 8 * i));
    update(length, 8);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = uint8_t(mState[i] >> (24 - 8 * j));
    wipe();
    init();
}

void Sha256::digest(const uint8_t* data, size_t length, uint8_t out[kDigestSize]) {
    Sha256 s;
    s.update(data, length);
    s.final(out);
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
