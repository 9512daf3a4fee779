/*
 * Keeps all blobs in one byte store and maps each key to an offset and size in it. The table is
 * filled either by build, which passes JSON binaries to add, or by load, which reads back the
 * block that save wrote. Because entries hold offsets rather than pointers, they stay correct when
 * the store grows.
 */
#include "KyBakedData.h"

#include "KyBinaryDataWriter.h"
#include "KyJsonContainer.h"
#include "KyVector4.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

void KyBakedData::add(uint32_t key, const void* data, int32_t size) {
    const uint32_t n = size > 0 ? uint32_t(size) : 0u;
    // Sizes are compared first, so bytes are compared only between blobs of equal length. With key
    // 1 holding "ab" at offset 0 and key 2 holding "abc" at offset 2, adding "ab" under key 3
    // reuses offset 0 and the store stays at 5 bytes.
    for (const auto& [k, e] : m_entries) {
        if (e.size == n && (n == 0 || std::memcmp(m_store.data() + e.offset, data, n) == 0)) {
            // Inserting may rehash the map, which leaves the reference e valid but not the loop's
            // iterator, so the method must return here.
            m_entries[key] = e;
            return;
        }
    }
    const uint32_t offset = uint32_t(m_store.size());
    m_store.resize(m_store.size() + int32_t(n));
    if (n > 0) std::memcpy(m_store.data() + offset, data, n);
    // Replacing an entry leaves its old bytes in the store.
    m_entries[key] = Entry{offset, n};
}

void KyBakedData::build(const KyJsonContainer& bakedData) {
    const KyJsonContainer::Object* members = bakedData.getObject();
    if (!members) return;
    for (const auto& [hash, member] : *members) {
        const uint8_t* data = nullptr;
        int size = 0;
        if (member.value.getType() != KyJsonContainer::kBinary || !member.value.getValue(data, size) || size <= 0)
            continue;
        unsigned key = 0;
        // The name is parsed with or without a 0x prefix: "1f" and "0x1F" both give key 31.
        if (std::sscanf(member.name.c_str(), "%x", &key) != 1) continue;
        add(uint32_t(key), data, size);
    }
}

void KyBakedData::save(KyBinaryDataWriter& writer) const {
    writer.writeArray(m_store);
    writer.writeValue(uint32_t(m_entries.size()));
    // Written in key order so that equal tables bake to equal bytes.
    std::vector<uint32_t> keys;
    keys.reserve(m_entries.size());
    for (const auto& kv : m_entries) keys.push_back(kv.first);
    std::sort(keys.begin(), keys.end());
    for (uint32_t key : keys) {
        const Entry& e = m_entries.at(key);
        writer.writeValue(key);
        writer.writeValue(e.offset);
        writer.writeValue(e.size);
    }
}

bool KyBakedData::load(KyBinaryDataReader& reader) {
    clear();
    uint32_t count = 0;
    // An entry takes 12 bytes. Checking the count up front, in 64 bits so that the product cannot
    // wrap, means the reads in the loop below cannot run short.
    if (!reader.readArray(m_store) || !reader.read(count) || uint64_t(count) * 12u > uint64_t(reader.remaining())) {
        clear();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t key = 0, offset = 0, size = 0;
        reader.read(key);
        reader.read(offset);
        reader.read(size);
        // The sum is taken in 64 bits: offset 0xFFFFFFFF with size 2 would wrap to 1 in 32 bits
        // and pass.
        if (uint64_t(offset) + size > uint64_t(m_store.size())) {
            clear();
            return false;
        }
        m_entries[key] = Entry{offset, size};
    }
    return true;
}

const KyBakedData::Entry* KyBakedData::getEntry(uint32_t key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool KyBakedData::find(uint32_t key, KyBinaryDataReader& reader) const {
    const Entry* e = getEntry(key);
    if (!e) return false;
    // Assigning a fresh reader also resets the caller's offset and failure flag.
    reader = KyBinaryDataReader(m_store.data() + e->offset, int32_t(e->size));
    return true;
}

void KyBakedData::clear() {
    m_store.resize(0);
    m_entries.clear();
}
