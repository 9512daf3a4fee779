#pragma once
// FNV-1a hashes: names become 32-bit keys, document members 64-bit keys.
// Keys are built by continuation: pass a previous hash as the start value.
#include <cstdint>

constexpr uint32_t kFnv32Basis = 0x811c9dc5u;
constexpr uint32_t kFnv32Prime = 16777619u;
constexpr uint64_t kFnv64Basis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnv64Prime = 1099511628211ull;

constexpr uint32_t hashFnv32(const void* data, int32_t count, uint32_t start) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t h = start;
    for (int32_t i = 0; i < count; ++i) {
        h ^= p[i];
        h *= kFnv32Prime;
    }
    return h;
}

constexpr uint32_t hashFnv32(const char* text, uint32_t start = kFnv32Basis) {
    uint32_t h = start;
    for (; *text; ++text) {
        h ^= static_cast<unsigned char>(*text);
        h *= kFnv32Prime;
    }
    return h;
}

constexpr uint64_t hashFnv64(const char* text, uint64_t start = kFnv64Basis) {
    uint64_t h = start;
    for (; *text; ++text) {
        h ^= static_cast<unsigned char>(*text);
        h *= kFnv64Prime;
    }
    return h;
}
