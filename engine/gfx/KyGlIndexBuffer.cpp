/*
 * Allocates and fills a GL buffer of 16-bit indices. Construction goes through resize, which
 * replaces the buffer object, so old indices are lost and a GL name fetched earlier goes stale.
 * setData then writes from the start of the store.
 */
#include "KyGlIndexBuffer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

KyGlIndexBuffer::KyGlIndexBuffer(uint32_t indexCount, bool dynamic) : m_dynamic(dynamic) { resize(indexCount); }

KyGlIndexBuffer::~KyGlIndexBuffer() {
    if (m_buffer) glDeleteBuffers(1, &m_buffer);
}

void KyGlIndexBuffer::resize(uint32_t indexCount) {
    if (m_buffer) glDeleteBuffers(1, &m_buffer);
    glCreateBuffers(1, &m_buffer);
    m_count = indexCount;
    uint64_t bytes = uint64_t(indexCount) * 2;
    glNamedBufferData(m_buffer, GLsizeiptr(bytes), nullptr, m_dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (!m_dynamic) m_cpuCopy.assign(bytes, 0);
}

void KyGlIndexBuffer::setData(const void* data, uint32_t bytes) {
    if (!data) return;
    uint64_t size = uint64_t(m_count) * 2;
    // With 3 indices the store is 6 bytes: a 10-byte call writes 6, a 4-byte call writes 4.
    uint64_t n = std::min<uint64_t>(bytes, size);
    if (m_dynamic) {
        // A fresh store under the same name lets earlier draws keep reading the old one; indices
        // beyond the n bytes written below become undefined.
        glNamedBufferData(m_buffer, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
    } else if (n) {
        memcpy(m_cpuCopy.data(), data, n);
    }
    if (n) glNamedBufferSubData(m_buffer, 0, GLsizeiptr(n), data);
}
