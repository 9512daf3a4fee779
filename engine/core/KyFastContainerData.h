#pragma once
// Owns one fast-container block and gives access to its root (block + 8).
// Blocks from outside this process (asset data, downloaded projects) go
// through load(), which checks every offset and count before any view reads.
#include "KyArray.h"
#include "KyFastContainer.h"

#include <cstdint>
#include <string>

class KyJsonContainer;

class KyFastContainerData {
public:
    static constexpr int kMaxDepth = 256;

    KyFastContainerData() = default;
    // Bakes the container into this object's own block.
    explicit KyFastContainerData(const KyJsonContainer& container);

    // Copies the block at the start of data[0, size) and checks it; false with
    // a logged reason (and an empty, null-rooted object) when it is damaged.
    bool load(const void* data, int32_t size);

    // Null until a block is held.
    KyFastContainer getRoot() const;
    const KyArray<uint8_t>& getBlock() const { return m_block; }

    // The total size stored in a block's header (unchecked: own blocks only).
    static int32_t blockSize(const void* block);
    // True when block[0, size) is a whole, well-formed block: format 1, a
    // total size within `size`, and every value, offset, count and text inside
    // it, with children after their parents and nesting below kMaxDepth.
    static bool validate(const void* block, int32_t size, std::string* reason = nullptr);

private:
    KyArray<uint8_t> m_block;
};
