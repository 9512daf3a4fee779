#include "KyLzma.h"

#include "KyReadStream.h"

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kPropsSize = LZMA_PROPS_SIZE;

void* lzmaAlloc(void*, size_t size) { return std::malloc(size); }
void lzmaFree(void*, void* address) { std::free(address); }
ISzAlloc g_lzmaAlloc = {lzmaAlloc, lzmaFree};

}  // namespace

uint32_t KyLzma::compressBound(uint32_t n) { return n + 0x8000; }

bool KyLzma::compress(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen) {
    if (destLen < kPropsSize) return false;
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 9;
    // The dictionary need not be larger than the input: the same stream,
    // without allocating and clearing 64 MiB for every small asset.
    props.reduceSize = srcLen;
    Byte* out = static_cast<Byte*>(dest);
    SizeT outLen = destLen - kPropsSize;
    SizeT propsLen = kPropsSize;
    SRes r = LzmaEncode(out + kPropsSize, &outLen, static_cast<const Byte*>(src), srcLen, &props, out, &propsLen,
                        0, nullptr, &g_lzmaAlloc, &g_lzmaAlloc);
    if (r != SZ_OK || propsLen != kPropsSize) return false;
    destLen = uint32_t(outLen + kPropsSize);
    return true;
}

bool KyLzma::uncompress(void* dest, uint32_t& destLen, const void* src, uint32_t compressedSize) {
    if (compressedSize < kPropsSize) return false;
    const Byte* in = static_cast<const Byte*>(src);
    SizeT outLen = destLen;
    SizeT inLen = compressedSize - kPropsSize;
    ELzmaStatus status;
    SRes r = LzmaDecode(static_cast<Byte*>(dest), &outLen, in + kPropsSize, &inLen, in, kPropsSize, LZMA_FINISH_ANY,
                        &status, &g_lzmaAlloc);
    if (r != SZ_OK) return false;
    destLen = uint32_t(outLen);
    return true;
}

bool KyLzma::uncompressFromFile(KyReadStream& file, uint32_t compressedSize, void* dest, uint32_t& destLen) {
    std::unique_ptr<Byte[]> buffer(new (std::nothrow) Byte[compressedSize ? compressedSize : 1]);
    if (!buffer) return false;
    if (file.read(buffer.get(), compressedSize) != compressedSize) return false;
    return uncompress(dest, destLen, buffer.get(), compressedSize);
}
