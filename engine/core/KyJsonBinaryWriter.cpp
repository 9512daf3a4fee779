/*
 * Encodes a container as the blob the binary reader takes: magic, version 1, then one tagged
 * value, recursing through arrays and objects. measure gives the buffer size that write needs;
 * measureValue and writeValue describe the same layout separately, so a change to one must be made
 * in the other. Output goes through putBytes, which keeps the cursor and free count in step.
 */
#include "KyJsonBinaryWriter.h"

#include "KyJsonContainer.h"

#include <cstring>

namespace {

// Each size includes the value's 4-byte tag. An object with one int member "a" takes 8 for tag and
// count, 4 + 1 for the name and 8 for the int: 21 bytes, or 29 with the header.
uint64_t measureValue(const KyJsonContainer& value) {
    switch (value.getType()) {
    case KyJsonContainer::kNull: return 4;
    case KyJsonContainer::kInt:
    case KyJsonContainer::kFloat: return 8;
    case KyJsonContainer::kBool: return 5;
    case KyJsonContainer::kString: return 8 + value.asString().size();
    case KyJsonContainer::kInt64: return 12;
    case KyJsonContainer::kBinary: {
        const uint8_t* data;
        int size = 0;
        value.getValue(data, size);
        return 8 + uint64_t(size);
    }
    case KyJsonContainer::kArray: {
        uint64_t total = 8;
        for (const KyJsonContainer& e : *value.getArray()) total += measureValue(e);
        return total;
    }
    case KyJsonContainer::kObject: {
        uint64_t total = 8;
        for (const auto& entry : *value.getObject())
            total += 4 + entry.second.name.size() + measureValue(entry.second.value);
        return total;
    }
    default: return 4;
    }
}

}  // namespace

uint32_t KyJsonBinaryWriter::measure(const KyJsonContainer& container) {
    // Summed in 64 bits so that a huge tree saturates at UINT32_MAX instead of wrapping to a small
    // size.
    const uint64_t total = 8 + measureValue(container);
    return total > UINT32_MAX ? UINT32_MAX : uint32_t(total);
}

// size is the capacity on entry and the bytes used on success. On failure it stays as it was,
// while the buffer may hold a partial blob.
bool KyJsonBinaryWriter::write(const KyJsonContainer& container, uint8_t* buffer, uint32_t& size) {
    m_cursor = buffer;
    m_free = buffer ? size : 0;
    if (!putBytes("KYJB", 4) || !putWord(1) || !writeValue(container)) return false;
    size = uint32_t(m_cursor - buffer);
    return true;
}

bool KyJsonBinaryWriter::putWord(uint32_t v) {
    const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return putBytes(bytes, 4);
}

bool KyJsonBinaryWriter::putBytes(const void* data, uint32_t count) {
    if (count > m_free) return false;
    // memcpy must not get a null pointer even for zero bytes, so an empty payload skips it.
    if (count) std::memcpy(m_cursor, data, count);
    m_cursor += count;
    m_free -= count;
    return true;
}

bool KyJsonBinaryWriter::writeValue(const KyJsonContainer& value) {
    const uint32_t type = value.getType();
    // The container's type value is itself the tag in the blob, so renumbering the types would
    // break existing blobs.
    if (!putWord(type)) return false;
    switch (type) {
    case KyJsonContainer::kNull: return true;
    case KyJsonContainer::kInt: return putWord(uint32_t(value.asInt()));
    case KyJsonContainer::kFloat: {
        float f = value.asFloat();
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return putWord(bits);
    }
    case KyJsonContainer::kBool: {
        const uint8_t b = value.asBool() ? 1 : 0;
        return putBytes(&b, 1);
    }
    case KyJsonContainer::kString: {
        const std::string& s = value.asString();
        return putWord(uint32_t(s.size())) && putBytes(s.data(), uint32_t(s.size()));
    }
    case KyJsonContainer::kInt64: {
        const uint64_t v = uint64_t(value.asInt64());
        return putWord(uint32_t(v >> 32)) && putWord(uint32_t(v));
    }
    case KyJsonContainer::kBinary: {
        const uint8_t* data = nullptr;
        int size = 0;
        value.getValue(data, size);
        return putWord(uint32_t(size)) && putBytes(data, uint32_t(size));
    }
    case KyJsonContainer::kArray: {
        const KyJsonContainer::Array& elements = *value.getArray();
        if (!putWord(uint32_t(elements.size()))) return false;
        for (const KyJsonContainer& e : elements)
            if (!writeValue(e)) return false;
        return true;
    }
    case KyJsonContainer::kObject: {
        const KyJsonContainer::Object& members = *value.getObject();
        if (!putWord(uint32_t(members.size()))) return false;
        for (const auto& entry : members) {
            const std::string& name = entry.second.name;
            if (!putWord(uint32_t(name.size())) || !putBytes(name.data(), uint32_t(name.size()))) return false;
            if (!writeValue(entry.second.value)) return false;
        }
        return true;
    }
    // An unknown type fails the whole write, though its tag is already in the buffer.
    default: return false;
    }
}
