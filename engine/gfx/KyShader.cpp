/*
 * Keeps CPU copies of one stage's constant buffers and notes which of them have changed. Writes
 * are clipped to the buffer and never enlarge it.
 */
#include "KyShader.h"

#include "KyGfxSharedObjects.h"

#include <cstring>

KyShader::KyShader(uint32_t stage, uint32_t hash, const uint32_t* bufferSizes, int bufferCount, const uint8_t* code,
                   uint32_t codeLength)
    : m_stage(stage), m_hash(hash) {
    m_buffers.resize(size_t(bufferCount > 0 ? bufferCount : 0));
    for (size_t i = 0; i < m_buffers.size(); ++i) m_buffers[i].assign(bufferSizes[i], 0);
    if (code && codeLength) m_code.assign(code, code + codeLength);
}

KyShader::~KyShader() {
    if (m_cache) m_cache->forget(this);
}

uint32_t KyShader::write(uint32_t buffer, uint32_t offset, const void* data, uint32_t bytes, uint32_t elementBytes) {
    // The dirty mask has 32 bits, so a buffer numbered 32 or higher could not be marked.
    if (!data || elementBytes == 0 || buffer >= m_buffers.size() || buffer >= 32) return 0;
    std::vector<uint8_t>& target = m_buffers[buffer];
    if (offset >= target.size()) return 0;
    // Rounded down to whole elements: offset 16 in a 60-byte buffer leaves 44 bytes, which is room
    // for two 16-byte elements, or 32.
    uint64_t room = (uint64_t(target.size()) - offset) / elementBytes * elementBytes;
    uint32_t count = uint32_t(uint64_t(bytes) < room ? bytes : room);
    if (count == 0) return 0;
    memcpy(target.data() + offset, data, count);
    m_dirtyMask |= 1u << buffer;
    return count;
}
