/*
 * Compiles one shader stage and mirrors its constant buffers in GL uniform buffers. The
 * constructor does both; after that bindBuffers attaches the buffers to consecutive binding
 * points, and uploadDirtyBuffers sends changed CPU copies before a draw. Releasing the GL objects
 * sets their names to 0, which the other methods check before using them.
 */
#include "KyGlShader.h"

#include "KyLog.h"

#include "KySys.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace {
void logLine(const char* format, uint32_t hash, const char* text) {
    kyLog(format, hash, text);
}
}  // namespace

KyGlShader::KyGlShader(uint32_t stage, uint32_t hash, const uint32_t* bufferSizes, int bufferCount,
                       const uint8_t* code, uint32_t codeLength)
    : KyShader(stage, hash, bufferSizes, bufferCount, code, codeLength) {
    m_shader = glCreateShader(stage == kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const GLchar* source = reinterpret_cast<const GLchar*>(getCode());
    const GLint length = GLint(getCodeLength());
    // The explicit length means the source needs no terminating zero.
    glShaderSource(m_shader, 1, &source, &length);
    glCompileShader(m_shader);
    GLint ok = 0;
    glGetShaderiv(m_shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetShaderInfoLog(m_shader, sizeof(log), nullptr, log);
        logLine("Gfx: shader %08x does not compile: %s\n", hash, log);
        glDeleteShader(m_shader);
        m_shader = 0;
    }
    m_buffers.resize(size_t(getBufferCount()), 0);
    // Buffers are made even when the compile failed. Each starts with the present CPU contents, so
    // it is filled before any dirty upload.
    for (int i = 0; i < getBufferCount(); ++i) {
        glCreateBuffers(1, &m_buffers[size_t(i)]);
        glNamedBufferData(m_buffers[size_t(i)], GLsizeiptr(getBufferSize(i)), getBufferData(i), GL_DYNAMIC_DRAW);
    }
}

KyGlShader::~KyGlShader() { releaseDeviceObjects(); }

// Zeroing each name makes a second call harmless, which matters because the destructor calls this
// again after an early release.
void KyGlShader::releaseDeviceObjects() {
    if (m_shader) glDeleteShader(m_shader);
    m_shader = 0;
    for (unsigned& buffer : m_buffers) {
        if (buffer) glDeleteBuffers(1, &buffer);
        buffer = 0;
    }
}

void KyGlShader::bindBuffers(unsigned firstBinding) const {
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        // A released buffer is skipped and its binding point keeps whatever was bound there; later
        // buffers do not move down.
        if (m_buffers[i]) glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(firstBinding + i), m_buffers[i]);
    }
}

void KyGlShader::uploadDirtyBuffers() {
    uint32_t mask = getDirtyMask();
    for (int i = 0; mask && i < getBufferCount(); ++i) {
        // Bit i stands for buffer i: a mask of 5 (binary 101) uploads buffers 0 and 2 and passes
        // over buffer 1.
        if (!(mask & (1u << i))) continue;
        if (m_buffers[size_t(i)] && getBufferSize(i)) {
            glNamedBufferSubData(m_buffers[size_t(i)], 0, GLsizeiptr(getBufferSize(i)), getBufferData(i));
        }
    }
    // Cleared for skipped buffers too, so a released stage does not stay dirty.
    clearDirtyMask();
}
