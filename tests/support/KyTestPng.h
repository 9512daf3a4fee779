#pragma once
// Writes a read-back frame as an 8-bit RGB PNG for the docs/ pictures the
// headless tests can leave behind (only when asked by an environment
// variable). Rows are top-down RGBA as readBackBuffer gives them.
#include "KyZlib.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline uint32_t kyTestPngCrc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

inline void kyTestPngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    const uint32_t n = uint32_t(body.size());
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = ~kyTestPngCrc(&out[typeAt], 4 + body.size());
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
}

// False when the file cannot be written or the pixels are short.
inline bool kyWriteTestPng(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        const uint8_t* row = rgba + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x) raw.insert(raw.end(), row + x * 4, row + x * 4 + 3);
    }
    std::vector<uint8_t> packed(KyZlib::compressBound(uint32_t(raw.size())));
    uint32_t packedSize = uint32_t(packed.size());
    if (!KyZlib::compress(packed.data(), packedSize, raw.data(), uint32_t(raw.size()))) return false;
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    for (uint32_t v : {uint32_t(width), uint32_t(height)})
        for (int s = 24; s >= 0; s -= 8) header.push_back(uint8_t(v >> s));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, not interlaced
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    kyTestPngChunk(out, "IHDR", header);
    kyTestPngChunk(out, "IDAT", packed);
    kyTestPngChunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}
