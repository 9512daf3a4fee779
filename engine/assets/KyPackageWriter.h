#pragma once
// Builds an asset package in memory and writes it out: the asset tools' side
// of the package format that KyPackage reads. Entries keep the order added;
// a repeated key replaces nothing (the reader keeps the last one). The reader
// refuses a directory whose last entry is under 28 bytes, so keys have at
// least 7 characters (every "Type/Name" key does).
#include "KyArray.h"
#include "KyPackageFormat.h"

#include <string>
#include <vector>

class KyPackageWriter {
public:
    // At most 31 characters; false when longer.
    bool setSku(const std::string& sku);

    // Adds an entry compressed with the given code (other codes store the
    // bytes as they are). False when the compressor fails.
    bool addEntry(const std::string& key, const void* raw, uint32_t rawSize, uint16_t version, uint16_t compression);
    // Tries zlib, then LZMA, then snappy where allowed, keeping the first
    // strictly smallest result; stored when nothing is smaller than the raw bytes.
    bool addEntryBest(const std::string& key, const void* raw, uint32_t rawSize, uint16_t version, bool allowZlib,
                      bool allowLzma, bool allowSnappy);
    // Adds a raw entry exactly as given, for tools and tests that need
    // hand-made records (any sizes, codes and hash).
    void addRawEntry(const std::string& key, const void* stored, uint32_t storedSize, const KyPackageEntry& record);

    // The whole file: header, entry data, directory.
    void build(KyArray<uint8_t>& file) const;
    bool writeFile(const char* path) const;

    int32_t entryCount() const { return int32_t(m_entries.size()); }

private:
    struct Pending {
        std::string key;
        std::vector<uint8_t> stored;
        KyPackageEntry record;
    };

    std::string m_sku;
    std::vector<Pending> m_entries;
};
