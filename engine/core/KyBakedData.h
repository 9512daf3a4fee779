#pragma once
// A project's baked blobs: a table from 32-bit key (an entity's long-name
// hash, or that hash continued over a component's class name) to a binary
// blob. The table owns copies of the blobs; readers handed out by find stay
// valid while the table lives unchanged.
#include "KyArray.h"
#include "KyBinaryDataReader.h"

#include <cstdint>
#include <unordered_map>

class KyBakedData {
public:
    // Stores a copy of the bytes under the key, replacing an earlier blob.
    void add(uint32_t key, const void* data, int32_t size);
    // True and a reader over the blob when the key is present.
    bool find(uint32_t key, KyBinaryDataReader& reader) const;
    bool contains(uint32_t key) const { return m_blobs.count(key) != 0; }
    int32_t size() const { return int32_t(m_blobs.size()); }
    void clear() { m_blobs.clear(); }

private:
    std::unordered_map<uint32_t, KyArray<uint8_t>> m_blobs;
};
