#pragma once
// Bakes a KyJsonContainer into one position-independent fast-container block:
// u32 format 1, u32 total size, the value area, then the string table. All
// numbers little-endian; every offset is relative to the value holding it.
#include <cstdint>

class KyBinaryDataWriter;
class KyJsonContainer;

class KyFastContainerWriter {
public:
    static constexpr uint32_t kFormat = 1;

    // Appends one complete block to the writer's output. False (nothing
    // appended) when the block would not fit a signed 32-bit size.
    static bool write(const KyJsonContainer& container, KyBinaryDataWriter& writer);
};
