#pragma once
// The cipher of encrypted operation bodies: AES-256 in CBC mode with an
// initialisation vector of 16 zero bytes and PKCS#7 padding, byte-oriented and
// portable. The zero vector and the lenient unpadding are what the servers'
// bodies use. The key schedule is overwritten with zeros when a call ends.
#include <cstddef>
#include <cstdint>

namespace ExitGames {
namespace Photon {
namespace Internal {

class PayloadCipher {
public:
    static constexpr int kKeySize = 32;
    static constexpr int kBlockSize = 16;

    // Always succeeds: 16 * (n / 16 + 1) bytes in a new count-prefixed array of
    // the client's allocator (the caller frees it with deallocateArray).
    static uint8_t* encrypt(const uint8_t* plaintext, int n, const uint8_t key[kKeySize], int& outLength);
    // Null (outLength 0) unless n is a positive multiple of 16. The padding is
    // removed when the last byte v is 1 to 16 and the last v bytes all equal
    // v; otherwise the whole n bytes are kept.
    static uint8_t* decrypt(const uint8_t* ciphertext, int n, const uint8_t key[kKeySize], int& outLength);
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
