#pragma once
// zlib wrappers with the calling conventions of the asset formats and save
// blobs. Sizes are byte counts; destLen is the capacity in and the bytes
// written out. Buffers are the caller's. No state between calls; any thread.
#include <cstdint>

class KyReadStream;

class KyZlib {
public:
    // n + (n >> 12) + (n >> 14) + (n >> 25) + 13.
    static uint32_t compressBound(uint32_t n);
    // A zlib stream at the default level; false when dest is too small.
    static bool compress(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen);
    // Accepts a zlib or a gzip stream (header detected); only a complete stream succeeds.
    static bool uncompress(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen);
    // zlib stream only, in one call.
    static bool uncompressSimple(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen);
    // Output bytes between two updates of an output hash.
    static constexpr uint32_t kHashBlock = 64 * 1024;
    // Streams compressedSize bytes from the file's position, 128 KiB at a time;
    // true when the zlib stream ends cleanly. A given outputHash is carried on
    // (32-bit FNV-1a) over each kHashBlock of output as soon as it is written.
    static bool uncompressFromFile(KyReadStream& file, uint32_t compressedSize, void* dest, uint32_t& destLen,
                                   uint32_t* outputHash = nullptr);
};
