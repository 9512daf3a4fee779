#pragma once
// snappy wrappers over snappy's raw format (varint length, then the body).
// No state between calls; any thread.
#include <cstdint>

class KyReadStream;

class KySnappy {
public:
    // 32 + n + n / 6.
    static uint32_t compressBound(uint32_t n);
    // Always true; dest must hold compressBound(srcLen) bytes.
    static bool compress(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen);
    // Decodes when the stream's declared length fits destCapacity; destLen is that length.
    static bool uncompress(void* dest, uint32_t destCapacity, uint32_t& destLen, const void* src, uint32_t srcLen);
    // Reads compressedSize bytes from the file's position and decodes them into
    // dest. The stream's declared length must equal rawSize, which is dest's size.
    static bool uncompressFromFile(KyReadStream& file, uint32_t compressedSize, void* dest, uint32_t rawSize);
};
