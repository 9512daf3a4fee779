#include "KyBakedData.h"

#include <cstring>

void KyBakedData::add(uint32_t key, const void* data, int32_t size) {
    KyArray<uint8_t>& blob = m_blobs[key];
    blob.resize(size > 0 ? size : 0);
    if (size > 0) std::memcpy(blob.data(), data, size_t(size));
}

bool KyBakedData::find(uint32_t key, KyBinaryDataReader& reader) const {
    auto it = m_blobs.find(key);
    if (it == m_blobs.end()) return false;
    reader = KyBinaryDataReader(it->second.data(), it->second.size());
    return true;
}
