#pragma once
// LZMA wrappers: 5 bytes of LZMA properties, then the LZMA data; the
// uncompressed size is not stored, the reader must know it. No state between
// calls; any thread.
#include <cstdint>

class KyReadStream;

class KyLzma {
public:
    // n + 32768.
    static uint32_t compressBound(uint32_t n);
    // Level 9, every other setting at its default; destLen includes the 5-byte header.
    static bool compress(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen);
    // Decodes data that already sits in memory (compressedSize includes the header).
    static bool uncompress(void* dest, uint32_t& destLen, const void* src, uint32_t compressedSize);
    // Output bytes between two updates of an output hash.
    static constexpr uint32_t kHashBlock = 64 * 1024;
    // Reads compressedSize bytes (header included) from the file's position in
    // one piece and decodes them; a short read fails. A given outputHash is
    // carried on (32-bit FNV-1a) over each kHashBlock of output as soon as it
    // is written.
    static bool uncompressFromFile(KyReadStream& file, uint32_t compressedSize, void* dest, uint32_t& destLen,
                                   uint32_t* outputHash = nullptr);
};
