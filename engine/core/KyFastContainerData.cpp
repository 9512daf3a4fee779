/*
 * Holds one baked block and checks blocks that arrive from outside. Constructing from a container
 * bakes it through KyFastContainerWriter. load() calls validate(), which reads the header and lets
 * BlockChecker walk the value tree, and copies the bytes once the whole walk has succeeded.
 * getRoot() then builds a view on the first value behind the header.
 */
#include "KyFastContainerData.h"

#include "KyLog.h"

#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyJsonContainer.h"
#include "KySys.h"

#include <cstdio>
#include <cstring>

namespace {

// Walks the tree depth first. The end that one value reports is the lowest position allowed for
// its next sibling, so child offsets cannot point backwards, form a loop or make two siblings
// overlap.
class BlockChecker {
public:
    BlockChecker(const uint8_t* block, uint32_t size) : m_block(block), m_size(size) {}

    const char* reason = nullptr;

    // Checks the value at `pos`; on success `end` is one past its last byte.
    bool value(uint32_t pos, int depth, uint32_t& end) {
        // The recursion follows the data, so this limit bounds the stack use; the root has depth
        // 0.
        if (depth > KyFastContainerData::kMaxDepth) return fail("nesting too deep");
        if (pos % 4 != 0 || !fits(pos, 8)) return fail("value outside the block");
        const uint32_t type = word(pos);
        const uint32_t second = word(pos + 4);
        switch (type) {
        case KyJsonContainer::kNull:
        case KyJsonContainer::kInt:
        case KyJsonContainer::kFloat:
        case KyJsonContainer::kBool: end = pos + 8; return true;
        case KyJsonContainer::kInt64:
            if (!fits(pos, 12)) return fail("value outside the block");
            end = pos + 12;
            return true;
        case KyJsonContainer::kString:
            // An offset of 8 puts the text directly behind the two words, in an 8-byte field that
            // belongs to the value. With another offset the text lies elsewhere and the value is
            // just its two words.
            if (second == 8) {
                if (!fits(pos, 16)) return fail("value outside the block");
                end = pos + 16;
            } else {
                end = pos + 8;
            }
            return text(uint64_t(pos) + second);
        case KyJsonContainer::kBinary:
            if (!fits(pos, 8 + uint64_t(second))) return fail("binary data outside the block");
            // Padding keeps the next value on a 4-byte boundary: 5 bytes of data round up to 8, so
            // the value ends at pos + 16.
            end = pos + 8 + (second + 3) / 4 * 4;
            if (end > m_size) end = m_size;  // the padding of a last value may be cut
            return true;
        case KyJsonContainer::kArray: {
            if (!fits(pos, 8 + 4 * uint64_t(second))) return fail("array slots outside the block");
            uint32_t next = pos + 8 + 4 * second;
            for (uint32_t i = 0; i < second; ++i) {
                // Added in 64 bits, so a huge offset fails the range test instead of wrapping
                // round to a small position.
                const uint64_t child = uint64_t(pos) + word(pos + 8 + 4 * i);
                if (child < next || child >= m_size) return fail("array element out of order");
                if (!value(uint32_t(child), depth + 1, next)) return false;
            }
            end = next;
            return true;
        }
        case KyJsonContainer::kObject: {
            if (!fits(pos, 8 + 16 * uint64_t(second))) return fail("object entries outside the block");
            uint32_t next = pos + 8 + 16 * second;
            uint64_t previousHash = 0;
            for (uint32_t i = 0; i < second; ++i) {
                const uint32_t entry = pos + 8 + 16 * i;
                uint64_t hash;
                std::memcpy(&hash, m_block + entry, 8);
                // Strictly ascending order also refuses two members with the same hash.
                if (i > 0 && hash <= previousHash) return fail("object entries not sorted");
                previousHash = hash;
                // Names do not move `next`, so several members may point at the same text.
                if (!text(uint64_t(pos) + word(entry + 8))) return false;
                const uint64_t child = uint64_t(pos) + word(entry + 12);
                if (child < next || child >= m_size) return fail("object member out of order");
                if (!value(uint32_t(child), depth + 1, next)) return false;
            }
            end = next;
            return true;
        }
        default: return fail("unknown value type");
        }
    }

    bool fail(const char* why) {
        reason = why;
        return false;
    }

private:
    bool fits(uint64_t pos, uint64_t count) const { return pos + count <= m_size; }
    uint32_t word(uint32_t pos) const {
        uint32_t v;
        std::memcpy(&v, m_block + pos, 4);
        return v;
    }
    bool text(uint64_t pos) {
        // The memchr proves that a terminator lies inside the block, so a C-string read from here
        // stops before its end.
        if (pos < 8 || pos >= m_size || !std::memchr(m_block + pos, 0, size_t(m_size - pos)))
            return fail("text outside the block");
        return true;
    }

    const uint8_t* m_block;
    uint32_t m_size;
};

void logFailure(const char* why) {
    kyLog("KyFastContainerData: damaged block: %s\n", why);
}

}  // namespace

KyFastContainerData::KyFastContainerData(const KyJsonContainer& container) {
    KyBinaryDataWriter writer(&m_block);
    // With the block emptied, getRoot() returns null after a failed bake.
    if (!KyFastContainerWriter::write(container, writer)) m_block.resize(0);
}

int32_t KyFastContainerData::blockSize(const void* block) {
    uint32_t size;
    std::memcpy(&size, static_cast<const uint8_t*>(block) + 4, 4);
    return int32_t(size);
}

bool KyFastContainerData::validate(const void* block, int32_t size, std::string* reason) {
    auto fail = [reason](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (!block || size < 16) return fail("shorter than a header and one value");
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    uint32_t format, total;
    std::memcpy(&format, bytes, 4);
    std::memcpy(&total, bytes + 4, 4);
    if (format != KyFastContainerWriter::kFormat) return fail("unknown format");
    // The data may be longer than the block. The checker gets `total` as its limit, so no offset
    // can reach into trailing bytes.
    if (total < 16 || total > uint32_t(size)) return fail("size field beyond the data");
    BlockChecker checker(bytes, total);
    uint32_t end = 0;
    if (!checker.value(8, 0, end)) return fail(checker.reason);
    return true;
}

bool KyFastContainerData::load(const void* data, int32_t size) {
    // Emptied before the check, so a failed load does not leave the previous block in use.
    m_block.resize(0);
    std::string why;
    if (!validate(data, size, &why)) {
        logFailure(why.c_str());
        return false;
    }
    const int32_t total = blockSize(data);
    m_block.resize(total);
    std::memcpy(m_block.data(), data, size_t(total));
    return true;
}

KyFastContainer KyFastContainerData::getRoot() const {
    // The view starts behind the 8 header bytes and points into m_block, which load() resizes and
    // overwrites.
    if (m_block.size() < 16) return KyFastContainer::null;
    return KyFastContainer(m_block.data() + 8);
}
