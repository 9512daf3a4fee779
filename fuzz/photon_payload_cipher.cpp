// libs: ky_photon
// Encrypted operation bodies received from the network: any bytes decrypt to a
// length the padding rules allow, or not at all when they are no whole blocks;
// what is encrypted decrypts back to the same bytes; the digest is the same
// whether the bytes come in one piece or two.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "MemoryManagement.h"
#include "PayloadCipher.h"
#include "Sha256.h"

using ExitGames::Common::MemoryManagement::deallocateArray;
using ExitGames::Common::MemoryManagement::photonLiveAllocations;
using ExitGames::Photon::Internal::PayloadCipher;
using ExitGames::Photon::Internal::Sha256;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const uint64_t liveBefore = photonLiveAllocations();
    uint8_t key[PayloadCipher::kKeySize] = {};
    const size_t keyBytes = size < sizeof key ? size : sizeof key;
    std::memcpy(key, data, keyBytes);
    const uint8_t* body = data + keyBytes;
    const int n = int(size - keyBytes);

    int plainLength = -1;
    uint8_t* plain = PayloadCipher::decrypt(body, n, key, plainLength);
    if (n == 0 || n % PayloadCipher::kBlockSize) {
        if (plain || plainLength != 0) std::abort();
    } else if (!plain || plainLength < n - PayloadCipher::kBlockSize || plainLength > n) {
        std::abort();
    }
    deallocateArray(plain);

    int sealedLength = 0;
    uint8_t* sealed = PayloadCipher::encrypt(body, n, key, sealedLength);
    if (sealedLength != PayloadCipher::kBlockSize * (n / PayloadCipher::kBlockSize + 1)) std::abort();
    int openedLength = 0;
    uint8_t* opened = PayloadCipher::decrypt(sealed, sealedLength, key, openedLength);
    if (!opened || openedLength != n || (n && std::memcmp(opened, body, size_t(n)) != 0)) std::abort();
    deallocateArray(opened);
    deallocateArray(sealed);

    uint8_t whole[Sha256::kDigestSize];
    uint8_t pieces[Sha256::kDigestSize];
    Sha256::digest(data, size, whole);
    Sha256 s;
    const size_t cut = size ? data[0] % (size + 1) : 0;
    s.update(data, cut);
    s.update(data + cut, size - cut);
    s.final(pieces);
    if (std::memcmp(whole, pieces, sizeof whole) != 0) std::abort();

    if (photonLiveAllocations() != liveBefore) std::abort();
    return 0;
}
