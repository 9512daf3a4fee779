#pragma once
// The cipher of encrypted UDP datagrams: AES in CBC mode (128, 192 or 256 bits
// by the key's length) with PKCS#7 padding, and HMAC-SHA256 under a second key.
// Every encryption draws a fresh random IV and puts it in front of the
// ciphertext; decryption takes the IV from there. Used only on the UDP peer's
// service thread. The keys are overwritten with zeros on destruction.
#include <cstdint>

namespace ExitGames {
namespace Photon {
namespace Internal {

class DatagramCipher {
public:
    static constexpr int kBlockSize = 16;
    static constexpr int kIvSize = 16;
    static constexpr int kHmacSize = 32;
    static constexpr int kMaxKeySize = 32;

    // An encryption key of 16, 24 or 32 bytes; an HMAC key of 1 to 64 bytes.
    // Other lengths make a cipher that is not valid: every call then fails.
    DatagramCipher(const uint8_t* encryptionKey, int encryptionKeySize, const uint8_t* hmacKey, int hmacKeySize);
    ~DatagramCipher();
    DatagramCipher(const DatagramCipher&) = delete;
    DatagramCipher& operator=(const DatagramCipher&) = delete;

    bool isValid() const { return mKeySize != 0 && mHmacKeySize != 0; }

    // Bytes encrypt writes for n bytes of plaintext: IV and padded ciphertext.
    static int encryptedSize(int n) { return kIvSize + kBlockSize * (n / kBlockSize + 1); }
    // IV followed by the ciphertext of n bytes into out (room for
    // encryptedSize(n)); the count written, or 0 on any failure.
    int encrypt(const uint8_t* plaintext, int n, uint8_t* out, int capacity) const;
    // The plaintext of IV-and-ciphertext data into out (room for n - 16 bytes);
    // the count written, or -1 on any failure: data under 32 bytes, not a
    // whole number of blocks, a wrong padding.
    int decrypt(const uint8_t* data, int n, uint8_t* out, int capacity) const;
    // HMAC-SHA256 of exactly the n bytes; false on failure.
    bool computeHmac(const uint8_t* bytes, int n, uint8_t out[kHmacSize]) const;

private:
    uint8_t mKey[kMaxKeySize];
    int mKeySize;
    uint8_t mHmacKey[64];
    int mHmacKeySize;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
