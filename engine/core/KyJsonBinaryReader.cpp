/*
 * Decodes a blob in one forward pass: read checks the header, then readValue takes a tag and its
 * payload and calls itself for array elements and object members. The helpers share the cursor and
 * the count of bytes left, which must move together, because the bounds checks look only at the
 * count. Some failures add no message, so judge success by the return value, not by an empty error
 * text.
 */
#include "KyJsonBinaryReader.h"

#include "KyHash.h"
#include "KyJsonContainer.h"

#include <cstring>

bool KyJsonBinaryReader::report(const char* message) {
    m_errorText.append(message, std::strlen(message) < 255 ? std::strlen(message) : 255);
    m_errorText += '\n';
    return false;
}

bool KyJsonBinaryReader::readWord(uint32_t& out) {
    if (m_left < 4) return report("Read error");
    // Big-endian whatever the host: bytes 00 00 01 02 give 258. Widening before the shift keeps
    // the top byte out of the sign bit of int.
    out = uint32_t(m_cursor[0]) << 24 | uint32_t(m_cursor[1]) << 16 | uint32_t(m_cursor[2]) << 8 | m_cursor[3];
    m_cursor += 4;
    m_left -= 4;
    return true;
}

bool KyJsonBinaryReader::readText(std::string& out) {
    uint32_t length = 0;
    if (!readWord(length)) return false;
    if (length > m_left) return false;  // a short payload fails without a message
    out.assign(reinterpret_cast<const char*>(m_cursor), length);
    m_cursor += length;
    m_left -= length;
    return true;
}

bool KyJsonBinaryReader::read(KyJsonContainer& container, const void* data, uint32_t size) {
    m_errorText.clear();
    m_cursor = static_cast<const uint8_t*>(data);
    // Null data counts as zero bytes, so the magic read fails before the cursor is used.
    m_left = data ? size : 0;
    uint32_t magic = 0, version = 0;
    if (!readWord(magic) || !readWord(version)) return false;
    if (magic != (uint32_t('K') << 24 | uint32_t('Y') << 16 | uint32_t('J') << 8 | uint32_t('B')))
        return report("Magic mismatch");
    if (version != 1) return report("Version mismatch");
    // Cleared only once the header has passed, so a foreign blob does not cost the caller the old
    // content.
    container.clear();
    if (!readValue(container, 0)) {
        container.clear();
        return false;
    }
    return true;
}

bool KyJsonBinaryReader::readValue(KyJsonContainer& value, int depth) {
    uint32_t tag;
    if (!readWord(tag)) return false;
    switch (tag) {
    case KyJsonContainer::kNull: value.clear(); return true;
    case KyJsonContainer::kInt: {
        uint32_t v;
        if (!readWord(v)) return false;
        value.putValue(int(int32_t(v)));
        return true;
    }
    case KyJsonContainer::kFloat: {
        uint32_t v;
        if (!readWord(v)) return false;
        float f;
        // The word holds the float's bit pattern, so it is copied, not converted as a number.
        std::memcpy(&f, &v, 4);
        value.putValue(f);
        return true;
    }
    case KyJsonContainer::kBool:
        if (m_left < 1) return report("Read error");
        value.putValue(*m_cursor != 0);
        ++m_cursor;
        --m_left;
        return true;
    case KyJsonContainer::kString: {
        std::string text;
        if (!readText(text)) return false;
        value.putString(std::move(text));
        return true;
    }
    case KyJsonContainer::kInt64: {
        uint32_t hi, lo;
        if (!readWord(hi) || !readWord(lo)) return false;
        value.putValue(int64_t(uint64_t(hi) << 32 | lo));
        return true;
    }
    case KyJsonContainer::kBinary: {
        uint32_t count;
        if (!readWord(count)) return false;
        // The count is passed on as an int, so anything above INT32_MAX is refused before the
        // cast.
        if (count > m_left || count > uint32_t(INT32_MAX)) return false;
        value.putValue(m_cursor, int(count));
        m_cursor += count;
        m_left -= count;
        return true;
    }
    case KyJsonContainer::kArray: {
        uint32_t count;
        if (!readWord(count)) return false;
        if (count > kMaxArraySize) return report("Max array size exceeded.");
        // The root is depth 0, so containers nest at depths 0 to 255; a scalar may still sit at
        // 256.
        if (depth >= kMaxDepth) return report("Max nesting depth exceeded.");
        // Every element takes at least its 4-byte tag: a count the data cannot
        // hold fails before anything is allocated.
        if (uint64_t(count) * 4 > m_left) return report("Read error");
        value.clear();
        value.resize(int(count));
        KyJsonContainer::Array& elements = *value.getArray();
        for (uint32_t i = 0; i < count; ++i)
            if (!readValue(elements[i], depth + 1)) return false;
        return true;
    }
    case KyJsonContainer::kObject: {
        uint32_t count;
        if (!readWord(count)) return false;
        if (depth >= kMaxDepth) return report("Max nesting depth exceeded.");
        value.clear();
        value.makeObject();
        std::string name;
        // Nothing is sized from the count here; one that is too large fails when a name or value
        // read runs out of bytes.
        for (uint32_t i = 0; i < count; ++i) {
            if (!readText(name)) return false;
            // A repeated name replaces the earlier member's value.
            KyJsonContainer& member = value.member(hashFnv64(name.c_str()), name.data(), name.size());
            if (!readValue(member, depth + 1)) return false;
        }
        return true;
    }
    default: return report("Unknown container type.");
    }
}
