#pragma once
// The loopback server's cryptography, on OpenSSL's libcrypto and written
// apart from the client's: AES-CBC with PKCS#7 padding (128, 192 or 256 bits
// by key length), HMAC-SHA256, SHA-256, random bytes, and the server's half
// of the Diffie-Hellman key exchange (the 768-bit prime of RFC 2409 with the
// generator 22; the key is the SHA-256 of the shared secret's minimal bytes).
// Failures give false and leave nothing behind; keys are never logged.
#include <cstddef>
#include <cstdint>
#include <vector>

class KyNetServerCrypto {
public:
    static constexpr size_t kBlockSize = 16;
    static constexpr size_t kHmacSize = 32;
    static constexpr size_t kKeySize = 32;

    // One whole CBC pass; out gets the result (encrypting pads, decrypting
    // checks and removes the padding).
    static bool aesCbc(bool encrypt, const std::vector<uint8_t>& key, const uint8_t iv[kBlockSize], const uint8_t* in,
                       size_t n, std::vector<uint8_t>& out);
    static bool hmacSha256(const std::vector<uint8_t>& key, const uint8_t* bytes, size_t n, uint8_t out[kHmacSize]);
    static void sha256(const uint8_t* bytes, size_t n, uint8_t out[kKeySize]);
    static bool randomBytes(uint8_t* out, size_t n);

    // The server's answer to a client's public key: its own public key (minimal
    // big-endian bytes) and the 32-byte key both sides now hold. A client key
    // outside [2, p - 2] is refused.
    static bool answerKeyExchange(const uint8_t* clientKey, size_t clientKeySize, std::vector<uint8_t>& serverKey,
                                  std::vector<uint8_t>& sharedKey);
};
