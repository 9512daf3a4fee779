#pragma once
// AES-128 in CBC mode over whole 16-byte blocks, without a padding scheme:
// length is rounded up to whole blocks, so src and dest must each hold
// ceil(length / 16) * 16 bytes. Every call takes its key and initialisation
// vector (16 bytes each) and keeps no state, so any thread may call it.
// dest may equal src.
#include <cstdint>

class KyAes {
public:
    static constexpr uint32_t kBlockSize = 16;

    static uint32_t roundUp(uint32_t length) { return (length + kBlockSize - 1) / kBlockSize * kBlockSize; }
    // False when key or iv is missing or the cipher fails.
    static bool encryptCbc(void* dest, const void* src, uint32_t length, const uint8_t* key, const uint8_t* iv);
    static bool decryptCbc(void* dest, const void* src, uint32_t length, const uint8_t* key, const uint8_t* iv);
};
