/*
 * Wraps snappy's raw calls with 32-bit sizes and a capacity check before decoding. The file
 * variant reads the whole compressed block into a temporary heap buffer and hands it to
 * uncompress, so both decoding paths go through the same length check.
 */
#include "KySnappy.h"

#include "KyReadStream.h"

#include <snappy.h>

#include <memory>
#include <new>

uint32_t KySnappy::compressBound(uint32_t n) { return 32 + n + n / 6; }

bool KySnappy::compress(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen) {
    size_t len = 0;
    snappy::RawCompress(static_cast<const char*>(src), srcLen, static_cast<char*>(dest), &len);
    destLen = uint32_t(len);
    return true;
}

bool KySnappy::uncompress(void* dest, uint32_t destCapacity, uint32_t& destLen, const void* src, uint32_t srcLen) {
    const char* in = static_cast<const char*>(src);
    size_t declared = 0;
    // The decoder writes the declared length whatever the destination holds.
    if (!snappy::GetUncompressedLength(in, srcLen, &declared) || declared > destCapacity) return false;
    if (!snappy::RawUncompress(in, srcLen, static_cast<char*>(dest))) return false;
    destLen = uint32_t(declared);
    return true;
}

bool KySnappy::uncompressFromFile(KyReadStream& file, uint32_t compressedSize, void* dest, uint32_t rawSize) {
    // A size of 0 still allocates one byte; uncompress then fails, because an empty input has no
    // length header.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[compressedSize ? compressedSize : 1]);
    if (!buffer) return false;
    if (file.read(buffer.get(), compressedSize) != compressedSize) return false;
    uint32_t produced = 0;
    // A stream that declares 90 bytes for a rawSize of 100 is decoded into dest, yet the answer is
    // false.
    return uncompress(dest, rawSize, produced, buffer.get(), compressedSize) && produced == rawSize;
}
