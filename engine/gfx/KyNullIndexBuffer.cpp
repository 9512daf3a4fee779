/*
 * Stores uploaded index bytes; null data is ignored and any excess is cut.
 */
#include "KyNullIndexBuffer.h"

#include <algorithm>
#include <cstring>

void KyNullIndexBuffer::setData(const void* data, uint32_t bytes) {
    if (!data) return;
    size_t n = std::min<size_t>(bytes, m_bytes.size());
    if (n) memcpy(m_bytes.data(), data, n);
}
