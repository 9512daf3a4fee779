/*
 * Holds one GL buffer object; resize replaces it, so a name read earlier from getGlBuffer is stale
 * afterwards.
 */
#include "KyGlVertexBuffer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

KyGlVertexBuffer::KyGlVertexBuffer(uint32_t sizeBytes, bool dynamic) : m_dynamic(dynamic) { resize(sizeBytes); }

KyGlVertexBuffer::~KyGlVertexBuffer() {
    if (m_buffer) glDeleteBuffers(1, &m_buffer);
}

void KyGlVertexBuffer::resize(uint32_t sizeBytes) {
    if (m_buffer) glDeleteBuffers(1, &m_buffer);
    glCreateBuffers(1, &m_buffer);
    m_size = sizeBytes;
    glNamedBufferData(m_buffer, GLsizeiptr(sizeBytes), nullptr, m_dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (!m_dynamic) m_cpuCopy.assign(sizeBytes, 0);
}

void KyGlVertexBuffer::setData(const void* data, uint32_t bytes) {
    if (!data) return;
    // Bytes beyond the buffer are dropped: 100 bytes into a 64-byte buffer upload 64.
    uint32_t n = std::min(bytes, m_size);
    if (m_dynamic) {
        // Fresh storage lets pending draws keep the old contents while this write proceeds.
        glNamedBufferData(m_buffer, GLsizeiptr(m_size), nullptr, GL_DYNAMIC_DRAW);
    } else if (n) {
        memcpy(m_cpuCopy.data(), data, n);
    }
    if (n) glNamedBufferSubData(m_buffer, 0, GLsizeiptr(n), data);
}
