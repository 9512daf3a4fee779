#pragma once
// The key agreement of encrypted operation bodies: Diffie-Hellman over the
// 768-bit MODP group of RFC 2409 (its first Oakley group) with the generator
// 22, as the servers expect it. The agreed 32-byte key is the SHA-256 of the
// shared secret's minimal big-endian bytes. Big numbers are OpenSSL's; the
// secret's bits come from OpenSSL's cryptographic generator.
#include <cstdint>

namespace ExitGames {
namespace Photon {
namespace Internal {

class DiffieHellman {
public:
    static constexpr int kPrimeSize = 96;
    static constexpr unsigned kGenerator = 22;
    static constexpr int kSecretBits = 160;
    static constexpr int kSecretSize = kSecretBits / 8;
    static constexpr int kKeySize = 32;
    // The group's prime, big-endian.
    static const uint8_t kPrime[kPrimeSize];

    // A fresh secret of 160 random bits (the top bit may be 0) and its public
    // key, generator ^ secret mod prime; both as minimal big-endian bytes.
    // False when OpenSSL fails; nothing is then written.
    static bool makeKeyPair(uint8_t secret[kSecretSize], int& secretSize, uint8_t publicKey[kPrimeSize],
                            int& publicKeySize);
    // The public key of a given secret (minimal bytes). False when OpenSSL fails.
    static bool publicKeyOf(const uint8_t* secret, int secretSize, uint8_t publicKey[kPrimeSize], int& publicKeySize);
    // key = SHA-256 of (serverKey ^ secret mod prime) in its minimal bytes.
    // False, with key untouched, when the server key is outside [2, prime - 2]
    // (such a key fixes the shared secret whatever our secret is) or OpenSSL
    // fails.
    static bool deriveKey(const uint8_t* serverKey, int serverKeySize, const uint8_t* secret, int secretSize,
                          uint8_t key[kKeySize]);
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
