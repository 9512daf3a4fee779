#pragma once
// Appends typed values to a byte array while baking: no tags, no alignment,
// no names; every format that uses it fixes the order of its fields. All
// numbers are little-endian on every platform of this system.
#include "KyArray.h"

#include <cstdint>

struct KyAabb;
struct KyMatrix;
struct KyVector4;

class KyBinaryDataWriter {
public:
    // The writer appends to `output`, which it does not own.
    explicit KyBinaryDataWriter(KyArray<uint8_t>* output = nullptr) : m_output(output) {}

    void setOutput(KyArray<uint8_t>* output) { m_output = output; }
    KyArray<uint8_t>* getOutput() const { return m_output; }
    // Selects the byte order of a target platform ("Steam" and every other
    // platform of this system are little-endian).
    void configure(const char* platformName);

    // Bytes written so far (the output's size).
    int32_t position() const { return m_output->size(); }

    void writeValue(int32_t value);
    void writeValue(uint32_t value);
    void writeValue(float value);
    void writeValue(int64_t value);
    void writeValue(uint64_t value);
    void writeValue(const KyVector4& value);
    // 16 floats, row by row.
    void writeValue(const KyMatrix& value);
    // 8 floats: minimum x, y, z, padding lane, then maximum likewise.
    void writeValue(const KyAabb& value);
    void writeFourCC(const char* code);
    // The text's bytes and one zero byte.
    void writeString(const char* text);
    void writeData(const void* data, int32_t count);
    void writePad(int32_t count);
    // u32 element count, then the elements.
    void writeArray(const KyArray<uint8_t>& array);
    void writeArray(const KyArray<int32_t>& array);
    void writeArray(const KyArray<KyVector4>& array);

    // Overwrites 4 bytes already written at `at` (offsets filled in later).
    void patchU32(int32_t at, uint32_t value);

private:
    uint8_t* grow(int32_t count);
    void putU32(uint32_t v);

    KyArray<uint8_t>* m_output;
    bool m_bigEndian = false;
};
