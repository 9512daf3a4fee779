#pragma once
// Reads one binary JSON blob ("KYJB", version 1, big-endian) into a container.
// Blobs arrive from cloud saves: every count and length is checked against the
// bytes left before anything is allocated, and nesting is limited to
// kMaxDepth levels. Each failure appends its message and "\n" to the error text.
#include <cstdint>
#include <string>

class KyJsonContainer;

class KyJsonBinaryReader {
public:
    static constexpr uint32_t kMaxArraySize = 65536;
    static constexpr int kMaxDepth = 256;

    // True on success. A bad header leaves the container untouched; a bad
    // body leaves it null. Bytes after the root value are ignored.
    bool read(KyJsonContainer& container, const void* data, uint32_t size);

    const std::string& getErrorText() const { return m_errorText; }

private:
    bool report(const char* message);
    bool readWord(uint32_t& out);
    bool readText(std::string& out);
    bool readValue(KyJsonContainer& value, int depth);

    const uint8_t* m_cursor = nullptr;
    uint32_t m_left = 0;
    std::string m_errorText;
};
