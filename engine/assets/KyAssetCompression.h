#pragma once
// Compression of baked asset data, shared by the package writer and the
// baked-asset cache: which codecs a platform and SKU allow, and the choice of
// the smallest result. Codes are those of packages and cache files (0 stored,
// 1 zlib, 2 LZMA with its 5-byte properties header, 3 snappy). No state; any
// thread.
#include <cstdint>
#include <string>
#include <vector>

class KyJsonContainer;

class KyAssetCompression {
public:
    enum Code : uint16_t { kStored = 0, kZlib = 1, kLzma = 2, kSnappy = 3, kCodeCount = 4 };
    // The names a "CompressionTypes" list uses, by code.
    static constexpr const char* kNames[kCodeCount] = {"", "zlib", "lzma", "snappy"};

    struct Allowed {
        bool code[kCodeCount] = {false, false, false, false};
    };

    // The codecs named by "Platforms"/platform/"Skus"/sku/"CompressionTypes"
    // of the game description when that member exists, else by
    // "Platforms"/platform/"CompressionTypes", else zlib and LZMA. Unknown
    // names are ignored.
    static Allowed allowedFor(const KyJsonContainer& gameInfo, const std::string& platform, const std::string& sku);

    // Compresses with one code (stored for any other code) into out; false
    // when the codec fails.
    static bool compress(uint16_t code, const void* raw, uint32_t rawSize, std::vector<uint8_t>& out);
    // Tries zlib, then LZMA, then snappy where allowed and keeps a result only
    // when it is strictly smaller than the best so far (the raw bytes to
    // begin with), so a tie keeps the earlier choice. Answers the chosen code
    // with its bytes in out.
    static uint16_t compressBest(const void* raw, uint32_t rawSize, const Allowed& allowed, std::vector<uint8_t>& out);
};
