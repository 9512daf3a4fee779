#pragma once
// A whole file's bytes read or written in one go (saves, packages).
#include "KyReadRest.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// Empty when the file cannot be opened.
inline std::vector<uint8_t> kyReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return kyReadRestBytes(in);
}

// Replaces the file with the bytes.
inline void kyWriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
