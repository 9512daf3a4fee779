/*
 * Turns raw bytes into the smallest form a target permits. The game description yields one flag
 * per codec, compressBest walks those flags in code order, and compress runs a single codec into a
 * worst-case buffer that it trims afterwards.
 */
#include "KyAssetCompression.h"

#include "KyJsonContainer.h"
#include "KyLzma.h"
#include "KySnappy.h"
#include "KyZlib.h"

KyAssetCompression::Allowed KyAssetCompression::allowedFor(const KyJsonContainer& gameInfo,
                                                           const std::string& platform, const std::string& sku) {
    const KyJsonContainer& target = gameInfo["Platforms"][platform];
    const KyJsonContainer* names = nullptr;
    // The SKU's list replaces the platform's, they are not merged; a list that names no known
    // codec leaves every flag false, so the data ends up stored.
    if (target["Skus"][sku].hasMember("CompressionTypes"))
        names = &target["Skus"][sku]["CompressionTypes"];
    else if (target.hasMember("CompressionTypes"))
        names = &target["CompressionTypes"];
    Allowed allowed;
    if (!names) {
        allowed.code[kZlib] = allowed.code[kLzma] = true;
        return allowed;
    }
    for (int i = 0; i < names->size(); ++i)
        for (int code = kZlib; code < kCodeCount; ++code)
            if ((*names)[i].asString() == kNames[code]) allowed.code[code] = true;
    return allowed;
}

bool KyAssetCompression::compress(uint16_t code, const void* raw, uint32_t rawSize, std::vector<uint8_t>& out) {
    uint32_t len = 0;
    bool ok = false;
    switch (code) {
    case kZlib:
        out.resize(KyZlib::compressBound(rawSize));
        // Goes in as the room in out and comes back as the compressed size.
        len = uint32_t(out.size());
        ok = KyZlib::compress(out.data(), len, raw, rawSize);
        break;
    case kLzma:
        out.resize(KyLzma::compressBound(rawSize));
        len = uint32_t(out.size());
        ok = KyLzma::compress(out.data(), len, raw, rawSize);
        break;
    case kSnappy:
        out.resize(KySnappy::compressBound(rawSize));
        ok = KySnappy::compress(out.data(), len, raw, rawSize);
        break;
    default:
        out.assign(static_cast<const uint8_t*>(raw), static_cast<const uint8_t*>(raw) + rawSize);
        len = rawSize;
        ok = true;
        break;
    }
    // On failure out keeps its worst-case size and unusable bytes, so callers must check the
    // result first.
    if (ok) out.resize(len);
    return ok;
}

uint16_t KyAssetCompression::compressBest(const void* raw, uint32_t rawSize, const Allowed& allowed,
                                          std::vector<uint8_t>& out) {
    uint16_t best = kStored;
    out.assign(static_cast<const uint8_t*>(raw), static_cast<const uint8_t*>(raw) + rawSize);
    for (uint16_t code = kZlib; code < kCodeCount; ++code) {
        if (!allowed.code[code]) continue;
        std::vector<uint8_t> candidate;
        // With 100 raw bytes, zlib at 60, LZMA at 60 and snappy at 70, zlib's result stays.
        if (compress(code, raw, rawSize, candidate) && candidate.size() < out.size()) {
            best = code;
            out.swap(candidate);
        }
    }
    return best;
}
