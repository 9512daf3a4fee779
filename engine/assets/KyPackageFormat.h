#pragma once
// The asset package file ("Assets.apf", "Expansion.apf"): a 60-byte header,
// the data of every entry, and a directory. All integers little-endian; hashes
// are FNV-1a-32. Directory entry: zero-terminated key (type + "/" + name +
// language code), then offset, raw size, stored size, raw-data hash (u32 each),
// type version and compression (u16 each).
#include <cstdint>
#include <cstring>

// "KYPF" read as a little-endian u32: the file holds the bytes F, P, Y, K.
constexpr uint32_t kPackageMagic = uint32_t('K') << 24 | uint32_t('Y') << 16 | uint32_t('P') << 8 | uint32_t('F');
constexpr uint32_t kPackageVersion = 6;
constexpr uint32_t kPackageHeaderSize = 60;
constexpr uint32_t kPackageHeaderHashedBytes = 56;
constexpr uint32_t kPackageSkuSize = 32;
// Bytes of a directory entry after its key.
constexpr uint32_t kPackageEntryFixedSize = 20;
// Smallest directory entry the reader accepts before parsing one.
constexpr uint32_t kPackageMinEntrySize = 28;
// Largest decoded entry the reader allocates for.
constexpr uint32_t kPackageMaxEntrySize = 256u << 20;

enum class KyPackageCompression : uint16_t { Stored = 0, Zlib = 1, Lzma = 2, Snappy = 3 };

// Byte offsets of the header fields.
struct KyPackageHeaderLayout {
    static constexpr uint32_t magic = 0;
    static constexpr uint32_t version = 4;
    static constexpr uint32_t directoryOffset = 8;
    static constexpr uint32_t entryCount = 12;
    static constexpr uint32_t directorySize = 16;
    static constexpr uint32_t directoryHash = 20;
    static constexpr uint32_t sku = 24;
    static constexpr uint32_t headerHash = 56;
};
static_assert(KyPackageHeaderLayout::sku + kPackageSkuSize == KyPackageHeaderLayout::headerHash);
static_assert(KyPackageHeaderLayout::headerHash + 4 == kPackageHeaderSize);

// One directory record as the reader keeps it.
struct KyPackageEntry {
    uint32_t offset = 0;
    uint32_t rawSize = 0;
    uint32_t storedSize = 0;
    uint32_t hash = 0;
    uint16_t version = 0;
    uint16_t compression = 0;
};

inline uint32_t kyReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t kyReadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void kyWriteLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void kyWriteLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
