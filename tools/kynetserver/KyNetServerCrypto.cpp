/*
 * Wraps libcrypto in static methods that keep no state of their own between calls. aesCbc picks
 * its cipher by key length and hands its output over once the whole pass has succeeded.
 * answerKeyExchange draws a fresh secret per call and turns the shared value into a 32-byte key
 * through sha256.
 */
#include "KyNetServerCrypto.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace {

const EVP_CIPHER* kyNetServerCipherFor(size_t keySize) {
    switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

}  // namespace

bool KyNetServerCrypto::aesCbc(bool encrypt, const std::vector<uint8_t>& key, const uint8_t iv[kBlockSize],
                               const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
    out.clear();
    const EVP_CIPHER* cipher = kyNetServerCipherFor(key.size());
    // The cap of 16 MiB keeps n within the int that EVP_CipherUpdate takes. Ciphertext must be one
    // or more whole blocks, because padding adds at least one byte even to empty text.
    if (!cipher || n > 1u << 24 || (!encrypt && (n == 0 || n % kBlockSize))) return false;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    // The spare block holds the padding: 16 bytes of text encrypt to 32.
    std::vector<uint8_t> result(n + kBlockSize);
    const uint8_t none = 0;
    int part = 0;
    int tail = 0;
    // When decrypting, the final call checks the padding, so this can fail after text has already
    // been written to result; hence the wipe below.
    const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv, encrypt ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(ctx, result.data(), &part, n ? in : &none, int(n)) == 1 &&
                    EVP_CipherFinal_ex(ctx, result.data() + part, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        OPENSSL_cleanse(result.data(), result.size());
        return false;
    }
    result.resize(size_t(part + tail));
    out.swap(result);
    return true;
}

bool KyNetServerCrypto::hmacSha256(const std::vector<uint8_t>& key, const uint8_t* bytes, size_t n,
                                   uint8_t out[kHmacSize]) {
    unsigned int length = 0;
    const uint8_t none = 0;
    if (key.empty() || !HMAC(EVP_sha256(), key.data(), int(key.size()), n ? bytes : &none, n, out, &length) ||
        length != kHmacSize)
        return false;
    return true;
}

void KyNetServerCrypto::sha256(const uint8_t* bytes, size_t n, uint8_t out[kKeySize]) {
    // Gives libcrypto a valid pointer when n is 0 and bytes may be null.
    const uint8_t none = 0;
    SHA256(n ? bytes : &none, n, out);
}

bool KyNetServerCrypto::randomBytes(uint8_t* out, size_t n) { return RAND_bytes(out, int(n)) == 1; }

bool KyNetServerCrypto::answerKeyExchange(const uint8_t* clientKey, size_t clientKeySize, std::vector<uint8_t>& serverKey,
                                          std::vector<uint8_t>& sharedKey) {
    serverKey.clear();
    sharedKey.clear();
    // 96 bytes is the width of the 768-bit prime.
    if (!clientKey || clientKeySize == 0 || clientKeySize > 96) return false;
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* p = BN_get_rfc2409_prime_768(nullptr);
    BIGNUM* g = BN_new();
    BIGNUM* secret = BN_new();
    BIGNUM* client = BN_bin2bn(clientKey, int(clientKeySize), nullptr);
    BIGNUM* upper = BN_new();
    BIGNUM* own = BN_new();
    BIGNUM* shared = BN_new();
    // One check covers all the allocations; once ok is false, the later steps are skipped and
    // control falls through to the frees.
    bool ok = ctx && p && g && secret && client && upper && own && shared && BN_set_word(g, 22) == 1 &&
              BN_copy(upper, p) && BN_sub_word(upper, 2) == 1;
    // 2 <= client <= p - 2: 0, 1 and p - 1 would force the shared secret.
    ok = ok && BN_cmp(client, BN_value_one()) > 0 && BN_cmp(client, upper) <= 0;
    // With BN_RAND_TOP_ANY the leading bits may be zero, so a zero secret is possible; it would
    // make the public key 1.
    ok = ok && BN_rand(secret, 160, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 && !BN_is_zero(secret) &&
         BN_mod_exp(own, g, secret, p, ctx) == 1 && BN_mod_exp(shared, client, secret, p, ctx) == 1;
    if (ok) {
        serverKey.resize(size_t(BN_num_bytes(own)));
        BN_bn2bin(own, serverKey.data());
        // Leading zero bytes are dropped, so a shared value below 2^760 hashes as 95 bytes or
        // fewer. The client must hash the same form to reach the same key.
        std::vector<uint8_t> sharedBytes(size_t(BN_num_bytes(shared)));
        BN_bn2bin(shared, sharedBytes.data());
        sharedKey.resize(kKeySize);
        sha256(sharedBytes.data(), sharedBytes.size(), sharedKey.data());
        OPENSSL_cleanse(sharedBytes.data(), sharedBytes.size());
    }
    // These frees accept null, so one path serves success and failure; the clear variants also
    // wipe the number.
    BN_clear_free(secret);
    BN_clear_free(shared);
    BN_free(own);
    BN_free(upper);
    BN_free(client);
    BN_free(g);
    BN_free(p);
    BN_CTX_free(ctx);
    return ok;
}
