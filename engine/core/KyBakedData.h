#pragma once
// A project's baked blobs: a table from 32-bit key (an entity's long-name
// hash, or that hash continued over a component's class name) to a binary
// blob. All blobs live back to back in one store and identical blobs are
// stored once, however many keys use them. Readers handed out by find stay
// valid while the table lives unchanged.
//
// Stored block (little-endian): u32 store size S, S bytes, u32 entry count E,
// then E entries of u32 key, u32 offset, u32 size, in no particular order.
#include "KyArray.h"
#include "KyBinaryDataReader.h"

#include <cstdint>
#include <unordered_map>

class KyBinaryDataWriter;
class KyJsonContainer;

class KyBakedData {
public:
    struct Entry {
        uint32_t offset;
        uint32_t size;
    };

    // Stores the bytes under the key, replacing an earlier entry; the bytes
    // share an identical blob already in the store.
    void add(uint32_t key, const void* data, int32_t size);
    // Adds every member of a "BakedData" object whose name reads as
    // hexadecimal and whose value is a non-empty binary; others are skipped.
    void build(const KyJsonContainer& bakedData);
    void save(KyBinaryDataWriter& writer) const;
    // False (and an empty table) when the block is short or an entry points
    // outside the store.
    bool load(KyBinaryDataReader& reader);

    // True and a reader over the blob when the key is present.
    bool find(uint32_t key, KyBinaryDataReader& reader) const;
    bool contains(uint32_t key) const { return m_entries.count(key) != 0; }
    const Entry* getEntry(uint32_t key) const;
    int32_t size() const { return int32_t(m_entries.size()); }
    int32_t getStoreSize() const { return m_store.size(); }
    void clear();

private:
    KyArray<uint8_t> m_store;
    std::unordered_map<uint32_t, Entry> m_entries;
};
