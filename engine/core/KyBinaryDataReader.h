#pragma once
// Walks a little-endian byte stream written by KyBinaryDataWriter. Every read
// is checked against the stream's size: a read that does not fit leaves the
// offset where it was, zeroes its output, returns false and marks the reader
// failed, so a truncated or damaged stream fails cleanly. The stream is not
// owned and must outlive the reader; several readers may share one stream.
#include "KyArray.h"

#include <cstdint>
#include <string>

struct KyAabb;
struct KyMatrix;
struct KyVector4;

class KyBinaryDataReader {
public:
    KyBinaryDataReader(const void* data, int32_t size);
    // Same stream, read again from its start.
    KyBinaryDataReader(const KyBinaryDataReader& other);
    KyBinaryDataReader& operator=(const KyBinaryDataReader& other) = default;

    int32_t getSize() const { return m_size; }
    int32_t getOffset() const { return m_offset; }
    int32_t remaining() const { return m_size - m_offset; }
    const uint8_t* getData() const { return m_data; }
    // True once any read or skip has failed.
    bool hasFailed() const { return m_failed; }

    bool read(int32_t& out);
    bool read(uint32_t& out);
    bool read(float& out);
    bool read(int64_t& out);
    bool read(uint64_t& out);
    bool read(KyVector4& out);
    bool read(KyMatrix& out);
    bool read(KyAabb& out);
    // Four characters and a terminator into out[5].
    bool readFourCC(char out[5]);
    // The zero-terminated text at the offset, in place; "" (and a failure)
    // when no terminator lies inside the stream.
    const char* readString();
    bool readString(std::string& out);
    bool readData(void* out, int32_t count);
    bool skip(int32_t count);

    // u32 count, then count elements of the array's element size.
    template <typename T>
    bool readArray(KyArray<T>& out) {
        uint32_t count = 0;
        const int32_t start = m_offset;
        if (!read(count) || uint64_t(count) * sizeof(T) > uint64_t(remaining())) {
            m_offset = start;
            out.resize(0);
            return fail();
        }
        out.resize(int32_t(count));
        return readData(out.data(), int32_t(count * sizeof(T)));
    }

private:
    bool fail() {
        m_failed = true;
        return false;
    }
    bool fits(int32_t count) const { return count >= 0 && count <= m_size - m_offset; }
    uint32_t peekU32() const;

    const uint8_t* m_data;
    int32_t m_size;
    int32_t m_offset = 0;
    bool m_failed = false;
};
