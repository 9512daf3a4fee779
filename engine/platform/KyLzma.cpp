#include "KyLzma.h"

#include "KyHash.h"
#include "KyReadStream.h"

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

#include <sys/mman.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kPropsSize = LZMA_PROPS_SIZE;

void* lzmaAlloc(void*, size_t size) { return std::malloc(size); }
void lzmaFree(void*, void* address) { std::free(address); }
ISzAlloc g_lzmaAlloc = {lzmaAlloc, lzmaFree};

// The encoder's match finder takes one block: the hash and the binary tree
// of its dictionary (about 580 MiB for level 9's 64 MiB), of which it clears
// the hash for every stream. Each thread keeps its largest block for the next
// compression instead of mapping and unmapping one every time; it goes at
// thread exit. The block is mapped apart from the heap: it holds indices only,
// and a leak checker that scans live heap blocks for pointers would otherwise
// read all of it at every check.
struct KyLzmaBigBlock {
    void* base = nullptr;
    size_t size = 0;
    bool inUse = false;
    ~KyLzmaBigBlock() { release(); }
    void release() {
        if (base) munmap(base, size);
        base = nullptr;
        size = 0;
    }
};
thread_local KyLzmaBigBlock t_lzmaBigBlock;

void* lzmaBigAlloc(void*, size_t size) {
    KyLzmaBigBlock& b = t_lzmaBigBlock;
    if (b.inUse) return std::malloc(size);
    if (!b.base || b.size < size) {
        b.release();
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        b.base = mapped;
        b.size = size;
    }
    b.inUse = true;
    return b.base;
}
void lzmaBigFree(void*, void* address) {
    KyLzmaBigBlock& b = t_lzmaBigBlock;
    if (address && address == b.base) {
        b.inUse = false;
        return;
    }
    std::free(address);
}
ISzAlloc g_lzmaBigAlloc = {lzmaBigAlloc, lzmaBigFree};

// The properties a level-9 stream with every other parameter at its default
// starts with: the literal and position bits and the level's 64 MiB
// dictionary. Empty when the encoder could not be set up.
const std::array<Byte, kPropsSize>& levelNineProps() {
    static const std::array<Byte, kPropsSize> props = [] {
        std::array<Byte, kPropsSize> out{};
        CLzmaEncProps p;
        LzmaEncProps_Init(&p);
        p.level = 9;
        if (CLzmaEncHandle enc = LzmaEnc_Create(&g_lzmaAlloc)) {
            SizeT size = out.size();
            if (LzmaEnc_SetProps(enc, &p) != SZ_OK || LzmaEnc_WriteProperties(enc, out.data(), &size) != SZ_OK ||
                size != out.size())
                out = {};
            LzmaEnc_Destroy(enc, &g_lzmaAlloc, &g_lzmaAlloc);
        }
        return out;
    }();
    return props;
}

}  // namespace

uint32_t KyLzma::compressBound(uint32_t n) { return n + 0x8000; }

bool KyLzma::compress(void* dest, uint32_t& destLen, const void* src, uint32_t srcLen) {
    if (destLen < kPropsSize) return false;
    // Level 9 with every other parameter at its default: the stream's header
    // names the level's 64 MiB dictionary whatever the input's size. The
    // match finder is sized for the input, which it reaches all of either
    // way: clearing the hash of the whole dictionary for every small asset
    // was most of the time a bake took, and the encoded bytes come out the
    // same.
    const std::array<Byte, kPropsSize>& header = levelNineProps();
    const bool sized = header[1] | header[2] | header[3] | header[4];
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 9;
    if (sized) props.reduceSize = srcLen;
    Byte* out = static_cast<Byte*>(dest);
    SizeT outLen = destLen - kPropsSize;
    SizeT propsLen = kPropsSize;
    SRes r = LzmaEncode(out + kPropsSize, &outLen, static_cast<const Byte*>(src), srcLen, &props, out, &propsLen,
                        0, nullptr, &g_lzmaAlloc, &g_lzmaBigAlloc);
    if (r != SZ_OK || propsLen != kPropsSize) return false;
    if (sized) std::memcpy(out, header.data(), kPropsSize);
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

bool KyLzma::uncompressFromFile(KyReadStream& file, uint32_t compressedSize, void* dest, uint32_t& destLen,
                                uint32_t* outputHash) {
    std::unique_ptr<Byte[]> buffer(new (std::nothrow) Byte[compressedSize ? compressedSize : 1]);
    if (!buffer) return false;
    if (file.read(buffer.get(), compressedSize) != compressedSize) return false;
    if (!outputHash) return uncompress(dest, destLen, buffer.get(), compressedSize);
    if (compressedSize < kPropsSize) return false;
    // As LzmaDecode does, with the output limit raised a block at a time so
    // that the hash reads each block while it is still in the cache.
    CLzmaDec decoder;
    LzmaDec_Construct(&decoder);
    if (LzmaDec_AllocateProbs(&decoder, buffer.get(), kPropsSize, &g_lzmaAlloc) != SZ_OK) return false;
    Byte* out = static_cast<Byte*>(dest);
    decoder.dic = out;
    decoder.dicBufSize = destLen;
    LzmaDec_Init(&decoder);
    const Byte* in = buffer.get() + kPropsSize;
    SizeT inLeft = compressedSize - kPropsSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    SRes r = SZ_OK;
    for (;;) {
        const SizeT start = decoder.dicPos;
        const SizeT limit = destLen - start < kHashBlock ? SizeT(destLen) : start + kHashBlock;
        SizeT inLen = inLeft;
        r = LzmaDec_DecodeToDic(&decoder, limit, in, &inLen, LZMA_FINISH_ANY, &status);
        in += inLen;
        inLeft -= inLen;
        if (decoder.dicPos > start) *outputHash = hashFnv32(out + start, int32_t(decoder.dicPos - start), *outputHash);
        if (r != SZ_OK || status != LZMA_STATUS_NOT_FINISHED || decoder.dicPos == destLen) break;
        if (decoder.dicPos == start && inLen == 0) break;  // no progress: nothing more will come
    }
    const SizeT produced = decoder.dicPos;
    LzmaDec_FreeProbs(&decoder, &g_lzmaAlloc);
    if (r != SZ_OK || status == LZMA_STATUS_NEEDS_MORE_INPUT) return false;
    destLen = uint32_t(produced);
    return true;
}
