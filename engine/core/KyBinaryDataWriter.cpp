/*
 * Serialises values by extending the output array and filling the new bytes. Numbers pass through
 * putU32, which fixes their byte order, while text and raw data are copied as they are. An output
 * must be set before the first write. Field order and widths mirror the reads of
 * KyBinaryDataReader, so a change here needs the same change there.
 */
#include "KyBinaryDataWriter.h"

#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyVector4.h"

#include <cstring>
#include <initializer_list>

// The name is ignored; any platform selects little-endian.
void KyBinaryDataWriter::configure(const char* /*platformName*/) { m_bigEndian = false; }

// Returns the start of the `count` new bytes. Use the pointer before the next grow, since
// enlarging the array can move its contents.
uint8_t* KyBinaryDataWriter::grow(int32_t count) {
    const int32_t at = m_output->size();
    m_output->resize(at + count);
    return m_output->data() + at;
}

// The bytes go out lowest first: 0x01020304 becomes 04 03 02 01. With the big-endian flag the
// value is swapped beforehand, which gives 01 02 03 04.
void KyBinaryDataWriter::putU32(uint32_t v) {
    uint8_t* p = grow(4);
    if (m_bigEndian) v = __builtin_bswap32(v);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void KyBinaryDataWriter::writeValue(int32_t value) { putU32(uint32_t(value)); }

void KyBinaryDataWriter::writeValue(uint32_t value) { putU32(value); }

void KyBinaryDataWriter::writeValue(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    putU32(bits);
}

void KyBinaryDataWriter::writeValue(int64_t value) { writeValue(uint64_t(value)); }

void KyBinaryDataWriter::writeValue(uint64_t value) {
    // putU32 orders bytes only within one half, so the order of the halves has to be chosen here.
    if (m_bigEndian) {
        putU32(uint32_t(value >> 32));
        putU32(uint32_t(value));
    } else {
        putU32(uint32_t(value));
        putU32(uint32_t(value >> 32));
    }
}

void KyBinaryDataWriter::writeValue(const KyVector4& value) {
    writeValue(value.x);
    writeValue(value.y);
    writeValue(value.z);
    writeValue(value.w);
}

void KyBinaryDataWriter::writeValue(const KyMatrix& value) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) writeValue(value.m[r][c]);
}

void KyBinaryDataWriter::writeValue(const KyAabb& value) {
    for (const KyVector3* v : {&value.min, &value.max}) {
        writeValue(v->x);
        writeValue(v->y);
        writeValue(v->z);
        // The padding lane is written too, keeping a box at the 32 bytes the reader expects.
        writeValue(v->pad);
    }
}

// Needs four readable characters. They are not swapped, so the code reads the same in either byte
// order, and no terminator is written.
void KyBinaryDataWriter::writeFourCC(const char* code) {
    uint8_t* p = grow(4);
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(code[i]);
}

void KyBinaryDataWriter::writeString(const char* text) {
    // Null is stored as empty text, a single zero byte.
    const char* t = text ? text : "";
    writeData(t, int32_t(std::strlen(t)) + 1);
}

void KyBinaryDataWriter::writeData(const void* data, int32_t count) {
    if (count <= 0) return;
    std::memcpy(grow(count), data, size_t(count));
}

void KyBinaryDataWriter::writePad(int32_t count) {
    if (count <= 0) return;
    std::memset(grow(count), 0, size_t(count));
}

void KyBinaryDataWriter::writeArray(const KyArray<uint8_t>& array) {
    // Bytes have no order and are copied as one block; the other overloads write element by
    // element so that each number is ordered.
    putU32(uint32_t(array.size()));
    writeData(array.data(), array.size());
}

void KyBinaryDataWriter::writeArray(const KyArray<int32_t>& array) {
    putU32(uint32_t(array.size()));
    for (int32_t v : array) writeValue(v);
}

void KyBinaryDataWriter::writeArray(const KyArray<KyVector4>& array) {
    putU32(uint32_t(array.size()));
    for (const KyVector4& v : array) writeValue(v);
}

// The 4 bytes from `at` must already exist. Note position(), write a placeholder there, and patch
// it once the value is known.
void KyBinaryDataWriter::patchU32(int32_t at, uint32_t v) {
    uint8_t* p = m_output->data() + at;
    if (m_bigEndian) v = __builtin_bswap32(v);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
