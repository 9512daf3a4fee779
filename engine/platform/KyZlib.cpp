#include "KyZlib.h"

#include "KyHash.h"
#include "KyReadStream.h"

#include <zlib.h>

#include <memory>

uint32_t KyZlib::compressBound(uint32_t n) {
    return n + (n >> 12) + (n >> 14) + (n >> 25) + 13;
}

bool KyZlib::compress(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen) {
    uLongf len = destLen;
    int r = ::compress2(static_cast<Bytef*>(dest), &len, static_cast<const Bytef*>(src), srcLen,
                        Z_DEFAULT_COMPRESSION);
    if (r != Z_OK) return false;
    destLen = uint32_t(len);
    return true;
}

bool KyZlib::uncompress(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen) {
    z_stream zs{};
    zs.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(src));
    zs.avail_in = srcLen;
    zs.next_out = static_cast<Bytef*>(dest);
    zs.avail_out = destLen;
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    int r = inflate(&zs, Z_FINISH);
    uLong produced = zs.total_out;
    inflateEnd(&zs);
    if (r != Z_STREAM_END) return false;
    destLen = uint32_t(produced);
    return true;
}

bool KyZlib::uncompressSimple(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen) {
    uLongf len = destLen;
    int r = ::uncompress(static_cast<Bytef*>(dest), &len, static_cast<const Bytef*>(src), srcLen);
    if (r != Z_OK) return false;
    destLen = uint32_t(len);
    return true;
}

bool KyZlib::uncompressFromFile(KyReadStream& file, uint32_t compressedSize, void* dest, uint32_t& destLen,
                                uint32_t* outputHash) {
    // 128 KiB at a time; a smaller entry needs no more than its own size.
    const uint32_t kChunk = compressedSize < 131072 ? (compressedSize ? compressedSize : 1) : 131072;
    std::unique_ptr<Bytef[]> chunk(new (std::nothrow) Bytef[kChunk]);
    if (!chunk) return false;
    z_stream zs{};
    zs.next_out = static_cast<Bytef*>(dest);
    if (inflateInit(&zs) != Z_OK) return false;
    uint32_t remaining = compressedSize;
    uint32_t outLeft = destLen;
    int r = Z_OK;
    do {
        uint32_t want = remaining < kChunk ? remaining : kChunk;
        uint32_t got = file.read(chunk.get(), want);
        zs.next_in = chunk.get();
        zs.avail_in = got;
        remaining -= got;
        // Output goes out a block at a time so that the hash reads each block
        // while it is still in the cache.
        for (;;) {
            Bytef* block = zs.next_out;
            const uint32_t room = outLeft < kHashBlock ? outLeft : kHashBlock;
            zs.avail_out = room;
            r = inflate(&zs, Z_NO_FLUSH);
            const uint32_t made = room - zs.avail_out;
            outLeft -= made;
            if (outputHash && made) *outputHash = hashFnv32(block, int32_t(made), *outputHash);
            // Out of input with more to come from the file: read on.
            if (r == Z_BUF_ERROR && zs.avail_in == 0 && remaining > 0 && got == want) r = Z_OK;
            if (r != Z_OK || (zs.avail_in == 0 && zs.avail_out != 0)) break;
        }
        // A short read leaves the stream unfinished: inflate answers Z_BUF_ERROR.
        if (got < want && r == Z_OK) r = Z_BUF_ERROR;
    } while (r == Z_OK);
    int e = inflateEnd(&zs);
    if (e != Z_OK || r != Z_STREAM_END) return false;
    destLen -= outLeft;
    return true;
}
