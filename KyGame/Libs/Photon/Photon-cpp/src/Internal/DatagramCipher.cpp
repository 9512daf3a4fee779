/*
 * Encrypts and decrypts datagram bodies and computes their HMAC through OpenSSL. The constructor
 * copies both keys, and the two sizes it records decide whether the calls do any work. Encryption
 * and decryption share one helper that runs a complete cipher pass. The HMAC is a separate step:
 * neither encrypt nor decrypt computes it.
 */
#include "DatagramCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>

namespace ExitGames {
namespace Photon {
namespace Internal {

namespace {

// The key length alone picks the AES variant. Null marks an unsupported length, which the
// constructor uses as its test before copying a key.
const EVP_CIPHER* datagramCipherFor(int keySize) {
    switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

// One whole AES-CBC pass with PKCS#7 padding; the bytes written or -1.
int datagramCipherRun(bool encrypt, const uint8_t* key, int keySize, const uint8_t* iv, const uint8_t* in, int n,
                      uint8_t* out) {
    const EVP_CIPHER* cipher = datagramCipherFor(keySize);
    if (!cipher) return -1;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return -1;
    int written = -1;
    int part = 0;
    int tail = 0;
    // The final call writes the last padded block when encrypting and checks the padding when
    // decrypting. If that check fails, out may already hold earlier decrypted blocks, so only the
    // return value tells whether the result can be used.
    if (EVP_CipherInit_ex(ctx, cipher, nullptr, key, iv, encrypt ? 1 : 0) == 1 && EVP_CIPHER_CTX_set_padding(ctx, 1) == 1 &&
        EVP_CipherUpdate(ctx, out, &part, in, n) == 1 && EVP_CipherFinal_ex(ctx, out + part, &tail) == 1)
        written = part + tail;
    EVP_CIPHER_CTX_free(ctx);
    return written;
}

}  // namespace

// A refused key leaves its size at 0, and one missing size is enough to make isValid false.
DatagramCipher::DatagramCipher(const uint8_t* encryptionKey, int encryptionKeySize, const uint8_t* hmacKey, int hmacKeySize)
    : mKey{}, mKeySize(0), mHmacKey{}, mHmacKeySize(0) {
    if (encryptionKey && datagramCipherFor(encryptionKeySize)) {
        std::memcpy(mKey, encryptionKey, size_t(encryptionKeySize));
        mKeySize = encryptionKeySize;
    }
    if (hmacKey && hmacKeySize > 0 && hmacKeySize <= int(sizeof mHmacKey)) {
        std::memcpy(mHmacKey, hmacKey, size_t(hmacKeySize));
        mHmacKeySize = hmacKeySize;
    }
}

DatagramCipher::~DatagramCipher() {
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is about
    // to die.
    OPENSSL_cleanse(mKey, sizeof mKey);
    OPENSSL_cleanse(mHmacKey, sizeof mHmacKey);
}

int DatagramCipher::encrypt(const uint8_t* plaintext, int n, uint8_t* out, int capacity) const {
    if (!isValid() || n < 0 || (n > 0 && !plaintext) || !out || capacity < encryptedSize(n)) return 0;
    // A fresh IV for every datagram: a CBC IV that an observer can predict
    // (such as the previous datagram's last block) opens the cipher to chosen
    // plaintext. The receiver reads the IV from the datagram either way.
    if (RAND_bytes(out, kIvSize) != 1) return 0;
    // Empty plaintext may come with a null pointer, so OpenSSL gets a real address with length 0.
    // Padding still produces one block, and the result is 16 + 16 = 32 bytes.
    const uint8_t empty = 0;
    const int written = datagramCipherRun(true, mKey, mKeySize, out, n ? plaintext : &empty, n, out + kIvSize);
    // PKCS#7 always adds 1 to 16 bytes: 20 bytes of plaintext give 32 of ciphertext and 48 in all,
    // and 16 bytes give the same.
    if (written != encryptedSize(n) - kIvSize) {
        OPENSSL_cleanse(out, size_t(capacity));
        return 0;
    }
    return kIvSize + written;
}

int DatagramCipher::decrypt(const uint8_t* data, int n, uint8_t* out, int capacity) const {
    // The smallest input is an IV plus one block, 32 bytes. Out must have room for the whole
    // ciphertext length, although the plaintext is shorter by its padding.
    if (!isValid() || !data || n < kIvSize + kBlockSize || (n - kIvSize) % kBlockSize != 0 || !out ||
        capacity < n - kIvSize)
        return -1;
    return datagramCipherRun(false, mKey, mKeySize, data, data + kIvSize, n - kIvSize, out);
}

bool DatagramCipher::computeHmac(const uint8_t* bytes, int n, uint8_t out[kHmacSize]) const {
    if (!isValid() || n < 0 || (n > 0 && !bytes)) return false;
    unsigned int length = 0;
    const uint8_t empty = 0;
    // On failure the output is zeroed so that no partial digest stays behind; a call refused by
    // the check above leaves it untouched.
    if (!HMAC(EVP_sha256(), mHmacKey, mHmacKeySize, n ? bytes : &empty, size_t(n), out, &length) || length != kHmacSize) {
        std::memset(out, 0, kHmacSize);
        return false;
    }
    return true;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
