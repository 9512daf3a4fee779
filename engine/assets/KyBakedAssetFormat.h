#pragma once
// The baked-asset cache file: a 32-byte header, the info block (the
// dependency lists, KyAssetDependencies::write) and the data, stored or
// compressed. Little-endian; a file whose magic reads in the other byte order
// is accepted with its header fields swapped.
//
//   0 magic "KYBA"   4 header version   8 type version   12 raw size
//  16 stored size   20 source hash     24 data hash (FNV-1a-32 of the raw data)
//  28 info size (u16)   30 compression code (u16)
#include "KyPackageFormat.h"

#include <cstdint>

// "KYBA" as a u32 whose bytes from the highest down are K, Y, B, A; the file
// holds A, B, Y, K.
constexpr uint32_t kBakedAssetMagic = uint32_t('K') << 24 | uint32_t('Y') << 16 | uint32_t('B') << 8 | uint32_t('A');
constexpr uint32_t kBakedAssetVersion = 25;
constexpr uint32_t kBakedAssetHeaderSize = 32;
// Largest raw size a reader allocates for, as for package entries.
constexpr uint32_t kBakedAssetMaxRawSize = kPackageMaxEntrySize;

struct KyBakedAssetHeader {
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t typeVersion = 0;
    uint32_t rawSize = 0;
    uint32_t storedSize = 0;
    uint32_t sourceHash = 0;
    uint32_t dataHash = 0;
    uint16_t infoSize = 0;
    uint16_t compression = 0;
};

inline uint32_t kySwap32(uint32_t v) {
    return v >> 24 | (v >> 8 & 0xff00u) | (v << 8 & 0xff0000u) | v << 24;
}
inline uint16_t kySwap16(uint16_t v) { return uint16_t(v >> 8 | v << 8); }

// Byte-swaps every field, the magic included.
inline void swapBakedAssetHeader(KyBakedAssetHeader& h) {
    for (uint32_t* f : {&h.magic, &h.version, &h.typeVersion, &h.rawSize, &h.storedSize, &h.sourceHash, &h.dataHash})
        *f = kySwap32(*f);
    h.infoSize = kySwap16(h.infoSize);
    h.compression = kySwap16(h.compression);
}

// Reads the 32 header bytes, swapping them when the magic is in the other
// byte order. The caller checks the magic.
inline KyBakedAssetHeader readBakedAssetHeader(const uint8_t* p) {
    KyBakedAssetHeader h;
    h.magic = kyReadLe32(p);
    h.version = kyReadLe32(p + 4);
    h.typeVersion = kyReadLe32(p + 8);
    h.rawSize = kyReadLe32(p + 12);
    h.storedSize = kyReadLe32(p + 16);
    h.sourceHash = kyReadLe32(p + 20);
    h.dataHash = kyReadLe32(p + 24);
    h.infoSize = kyReadLe16(p + 28);
    h.compression = kyReadLe16(p + 30);
    if (h.magic == kySwap32(kBakedAssetMagic)) swapBakedAssetHeader(h);
    return h;
}

inline void writeBakedAssetHeader(const KyBakedAssetHeader& h, uint8_t* p) {
    kyWriteLe32(p, h.magic);
    kyWriteLe32(p + 4, h.version);
    kyWriteLe32(p + 8, h.typeVersion);
    kyWriteLe32(p + 12, h.rawSize);
    kyWriteLe32(p + 16, h.storedSize);
    kyWriteLe32(p + 20, h.sourceHash);
    kyWriteLe32(p + 24, h.dataHash);
    kyWriteLe16(p + 28, h.infoSize);
    kyWriteLe16(p + 30, h.compression);
}
