/*
 * Computes the client's half of a Diffie-Hellman exchange and turns the server's half into a
 * symmetric key. makeKeyPair draws a secret and has publicKeyOf raise the generator to it; the
 * caller keeps the secret and later passes it to deriveKey together with the server's public key.
 * No state is held between the calls. Numbers cross the interface as big-endian bytes without
 * leading zeros, so their sizes travel beside them.
 */
#include "DiffieHellman.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>

#include "Sha256.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

const uint8_t DiffieHellman::kPrime[kPrimeSize] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x0F, 0xDA, 0xA2, 0x21, 0x68, 0xC2, 0x34,
    0xC4, 0xC6, 0x62, 0x8B, 0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E, 0x08, 0x8A, 0x67, 0xCC, 0x74,
    0x02, 0x0B, 0xBE, 0xA6, 0x3B, 0x13, 0x9B, 0x22, 0x51, 0x4A, 0x08, 0x79, 0x8E, 0x34, 0x04, 0xDD,
    0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A, 0x43, 0x1B, 0x30, 0x2B, 0x0A, 0x6D, 0xF2, 0x5F, 0x14, 0x37,
    0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51, 0xC2, 0x45, 0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6,
    0xF4, 0x4C, 0x42, 0xE9, 0xA6, 0x3A, 0x36, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

namespace {

// The numbers of one computation; everything is freed (secrets cleared) when
// it goes out of scope.
struct DhNumbers {
    // Any of these allocations can fail, so ok() has to be checked before the numbers are used.
    // The free functions accept null, which lets the destructor run after a partial failure.
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* prime = BN_bin2bn(DiffieHellman::kPrime, DiffieHellman::kPrimeSize, nullptr);
    BIGNUM* a = BN_new();
    BIGNUM* b = BN_new();
    BIGNUM* result = BN_new();
    ~DhNumbers() {
        BN_clear_free(result);
        BN_clear_free(b);
        BN_clear_free(a);
        BN_free(prime);
        BN_CTX_free(ctx);
    }
    bool ok() const { return ctx && prime && a && b && result; }
};

// Minimal big-endian bytes of n into out (at most capacity bytes).
bool dhToBytes(const BIGNUM* n, uint8_t* out, int capacity, int& size) {
    // Rounds the bit count up to whole bytes: 153 to 160 bits take 20 bytes, 152 bits take 19.
    // Zero has no bits and gives size 0.
    const int bytes = (BN_num_bits(n) + 7) / 8;
    if (bytes > capacity) return false;
    size = BN_bn2bin(n, out);
    return size == bytes;
}

}  // namespace

bool DiffieHellman::publicKeyOf(const uint8_t* secret, int secretSize, uint8_t publicKey[kPrimeSize],
                                int& publicKeySize) {
    DhNumbers n;
    if (!n.ok() || !secret || secretSize <= 0) return false;
    // Leading zero bytes in the secret do not change the number, so a padded secret gives the same
    // public key.
    if (!BN_set_word(n.a, kGenerator) || !BN_bin2bn(secret, secretSize, n.b)) return false;
    if (!BN_mod_exp(n.result, n.a, n.b, n.prime, n.ctx)) return false;
    return dhToBytes(n.result, publicKey, kPrimeSize, publicKeySize);
}

bool DiffieHellman::makeKeyPair(uint8_t secret[kSecretSize], int& secretSize, uint8_t publicKey[kPrimeSize],
                                int& publicKeySize) {
    BIGNUM* s = BN_new();
    if (!s) return false;
    // Secret and public key are built in local buffers, and the caller's arrays are filled only
    // once both have succeeded.
    uint8_t bytes[kSecretSize];
    int size = 0;
    // Any 160 bits: the top one may be 0 and the number need not be odd.
    bool ok = BN_rand(s, kSecretBits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 && !BN_is_zero(s) &&
              dhToBytes(s, bytes, kSecretSize, size);
    BN_clear_free(s);
    int publicSize = 0;
    uint8_t key[kPrimeSize];
    ok = ok && publicKeyOf(bytes, size, key, publicSize);
    if (ok) {
        for (int i = 0; i < size; ++i) secret[i] = bytes[i];
        secretSize = size;
        for (int i = 0; i < publicSize; ++i) publicKey[i] = key[i];
        publicKeySize = publicSize;
    }
    // Runs on success and failure alike, so the local copy of the secret does not linger on the
    // stack.
    OPENSSL_cleanse(bytes, sizeof bytes);
    return ok;
}

bool DiffieHellman::deriveKey(const uint8_t* serverKey, int serverKeySize, const uint8_t* secret, int secretSize,
                              uint8_t key[kKeySize]) {
    DhNumbers n;
    if (!n.ok() || !serverKey || serverKeySize <= 0 || !secret || secretSize <= 0) return false;
    if (!BN_bin2bn(serverKey, serverKeySize, n.a) || !BN_bin2bn(secret, secretSize, n.b)) return false;
    // 2 <= server key <= prime - 2: 0, 1 and prime - 1 (and anything at or
    // past the prime) would leave the shared secret to whoever sent it.
    BIGNUM* top = BN_dup(n.prime);
    // The bound is computed on a copy because n.prime is still needed as the modulus below. The
    // null test on top comes first, so a failed copy ends in a refusal.
    const bool inRange = top && BN_sub_word(top, 2) && BN_cmp(n.a, top) <= 0 && !BN_is_zero(n.a) && !BN_is_one(n.a);
    BN_free(top);
    if (!inRange) return false;
    if (!BN_mod_exp(n.result, n.a, n.b, n.prime, n.ctx)) return false;
    uint8_t shared[kPrimeSize];
    int size = 0;
    const bool ok = dhToBytes(n.result, shared, kPrimeSize, size);
    // Only the size bytes actually used are hashed. A shared secret whose top byte is zero is
    // hashed as 95 bytes, not 96; padding it would give a different key from a side that strips
    // the zero.
    if (ok) Sha256::digest(shared, size_t(size), key);
    OPENSSL_cleanse(shared, sizeof shared);
    return ok;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
