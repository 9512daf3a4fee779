/*
 * Decodes typed values by moving one offset over borrowed memory. Multi-part values check their
 * whole size first and then use the smaller reads, so a short stream cannot leave the offset in
 * the middle of a value. The failure flag is sticky: a caller may do a run of reads and test it
 * once at the end.
 */
#include "KyBinaryDataReader.h"

#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyVector4.h"

#include <cstring>
#include <initializer_list>

// Null data or a negative size gives an empty stream.
KyBinaryDataReader::KyBinaryDataReader(const void* data, int32_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data && size > 0 ? size : 0) {}

// Offset and failure flag take their defaults here, unlike in assignment, which carries both over.
KyBinaryDataReader::KyBinaryDataReader(const KyBinaryDataReader& other)
    : m_data(other.m_data), m_size(other.m_size) {}

// The caller must have checked that 4 bytes fit. Shifts make the result independent of alignment
// and host byte order: bytes 01 02 00 00 give 513.
uint32_t KyBinaryDataReader::peekU32() const {
    const uint8_t* p = m_data + m_offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool KyBinaryDataReader::read(uint32_t& out) {
    if (!fits(4)) {
        out = 0;
        return fail();
    }
    out = peekU32();
    m_offset += 4;
    return true;
}

bool KyBinaryDataReader::read(int32_t& out) {
    uint32_t v;
    bool ok = read(v);
    out = int32_t(v);
    return ok;
}

bool KyBinaryDataReader::read(float& out) {
    uint32_t v;
    bool ok = read(v);
    // Copies the bit pattern, not the numeric value; a failed read left v at 0, which gives 0.0f.
    std::memcpy(&out, &v, 4);
    return ok;
}

bool KyBinaryDataReader::read(uint64_t& out) {
    // With 6 bytes left, two separate 4-byte reads would consume the low half before failing.
    if (!fits(8)) {
        out = 0;
        return fail();
    }
    uint32_t lo, hi;
    read(lo);
    read(hi);
    out = uint64_t(hi) << 32 | lo;
    return true;
}

bool KyBinaryDataReader::read(int64_t& out) {
    uint64_t v;
    bool ok = read(v);
    out = int64_t(v);
    return ok;
}

bool KyBinaryDataReader::read(KyVector4& out) {
    if (!fits(16)) {
        out = KyVector4();
        return fail();
    }
    read(out.x);
    read(out.y);
    read(out.z);
    read(out.w);
    return true;
}

bool KyBinaryDataReader::read(KyMatrix& out) {
    if (!fits(64)) {
        std::memset(out.m, 0, sizeof(out.m));
        return fail();
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) read(out.m[r][c]);
    return true;
}

bool KyBinaryDataReader::read(KyAabb& out) {
    if (!fits(32)) {
        out.min = out.max = KyVector3();
        return fail();
    }
    for (KyVector3* v : {&out.min, &out.max}) {
        read(v->x);
        read(v->y);
        read(v->z);
        read(v->pad);
    }
    return true;
}

bool KyBinaryDataReader::readFourCC(char out[5]) {
    out[4] = 0;
    if (!fits(4)) {
        std::memset(out, 0, 4);
        return fail();
    }
    std::memcpy(out, m_data + m_offset, 4);
    m_offset += 4;
    return true;
}

const char* KyBinaryDataReader::readString() {
    // The search stops at the stream's end, so text without a terminator cannot run past it.
    const void* end = m_offset < m_size ? std::memchr(m_data + m_offset, 0, size_t(m_size - m_offset)) : nullptr;
    if (!end) {
        fail();
        return "";
    }
    const char* text = reinterpret_cast<const char*>(m_data + m_offset);
    m_offset = int32_t(static_cast<const uint8_t*>(end) - m_data) + 1;
    return text;
}

bool KyBinaryDataReader::readString(std::string& out) {
    // The flag is cleared for this one read because the returned text alone cannot tell a stored
    // empty string from a failure. The earlier state is merged back afterwards.
    const bool failedBefore = m_failed;
    m_failed = false;
    out = readString();
    const bool ok = !m_failed;
    m_failed = m_failed || failedBefore;
    return ok;
}

bool KyBinaryDataReader::readData(void* out, int32_t count) {
    // Returning early keeps memcpy away from null pointers, as with an empty array.
    if (count == 0) return true;
    if (!fits(count)) {
        // A negative count clears nothing but still fails.
        if (count > 0) std::memset(out, 0, size_t(count));
        return fail();
    }
    std::memcpy(out, m_data + m_offset, size_t(count));
    m_offset += count;
    return true;
}

bool KyBinaryDataReader::skip(int32_t count) {
    if (!fits(count)) return fail();
    m_offset += count;
    return true;
}
