/*
 * Runs AES-128-CBC through OpenSSL's EVP interface, with encryption and decryption sharing one
 * routine that differs only in the direction flag.
 */
#include "KyAes.h"

#include <openssl/evp.h>

#include <climits>

namespace {

bool runCbc(bool encrypt, void* dest, const void* src, uint32_t length, const uint8_t* key, const uint8_t* iv) {
    if (!key || !iv) return false;
    uint32_t total = KyAes::roundUp(length);
    if (total == 0) return true;
    // EVP_CipherUpdate takes its length as an int.
    if (total > uint32_t(INT_MAX)) return false;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    // With padding off, the update call puts out every whole block itself: a length of 20 rounds
    // up to 32, and 32 bytes are written. With padding on, decryption would hold back the last
    // block and fail the count check.
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
    int written = 0;
    if (ok)
        ok = EVP_CipherUpdate(ctx, static_cast<unsigned char*>(dest), &written,
                              static_cast<const unsigned char*>(src), int(total)) == 1 &&
             uint32_t(written) == total;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

}  // namespace

bool KyAes::encryptCbc(void* dest, const void* src, uint32_t length, const uint8_t* key, const uint8_t* iv) {
    return runCbc(true, dest, src, length, key, iv);
}

bool KyAes::decryptCbc(void* dest, const void* src, uint32_t length, const uint8_t* key, const uint8_t* iv) {
    return runCbc(false, dest, src, length, key, iv);
}
