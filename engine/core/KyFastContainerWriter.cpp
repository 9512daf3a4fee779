/*
 * Bakes a container in two passes. measure() adds up the value area and collects member names and
 * longer strings in a StringTable, which fixes where the table will start. BlockWriter can
 * therefore write offsets to texts that are not in the output yet, and write() appends those texts
 * last, in collection order. Both passes must agree on the size of a value, or the text offsets
 * miss the table.
 */
#include "KyFastContainerWriter.h"

#include "KyBinaryDataWriter.h"
#include "KyHash.h"
#include "KyJsonContainer.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Strings shorter than this are stored inside their value.
constexpr size_t kInlineString = 8;

// Gives each text hash one place in the table, so repeated names are stored once. The pointers in
// `texts` are borrowed from the container, which must stay unchanged until they are written.
struct StringTable {
    std::unordered_map<uint64_t, uint64_t> position;  // text hash -> offset in the table
    std::vector<const char*> texts;                   // in collection order
    uint64_t size = 0;

    void collect(const char* text) {
        // A new text starts at the current end: "position" gets offset 0, "rotation" then gets 9,
        // and size becomes 18 with both terminators.
        auto [it, inserted] = position.try_emplace(hashFnv64(text), size);
        if (!inserted) return;
        texts.push_back(text);
        size += std::strlen(text) + 1;
    }
};

// Returns the bytes v takes in the value area, without its table texts. The sum is 64-bit so that
// write() can still recognise a total that is too large.
uint64_t measure(const KyJsonContainer& v, StringTable& table) {
    switch (v.getType()) {
    case KyJsonContainer::kInt64: return 12;
    case KyJsonContainer::kString: {
        const char* text = v.asCString();
        // Seven characters and a terminator just fit the inline field. An 8-character string takes
        // 8 bytes here and 9 in the table.
        if (std::strlen(text) < kInlineString) return 16;
        table.collect(text);
        return 8;
    }
    case KyJsonContainer::kBinary: {
        const uint8_t* data;
        int size = 0;
        v.getValue(data, size);
        return 8 + (uint64_t(size) + 3) / 4 * 4;
    }
    case KyJsonContainer::kArray: {
        uint64_t total = 8 + 4 * uint64_t(v.size());
        for (const KyJsonContainer& e : *v.getArray()) total += measure(e, table);
        return total;
    }
    case KyJsonContainer::kObject: {
        uint64_t total = 8 + 16 * uint64_t(v.numMembers());
        for (const auto& entry : *v.getObject()) {
            // Names go to the table even when they are short, because an object entry has room for
            // an offset only.
            table.collect(entry.second.name.c_str());
            total += measure(entry.second.value, table);
        }
        return total;
    }
    default: return 8;
    }
}

class BlockWriter {
public:
    BlockWriter(KyBinaryDataWriter& out, const StringTable& table, int32_t tableStart)
        : m_out(out), m_table(table), m_tableStart(tableStart) {}

    void value(const KyJsonContainer& v) {
        // Offsets written for this value count from here, which keeps the block valid wherever it
        // is copied.
        const int32_t at = m_out.position();
        const uint32_t type = v.getType();
        m_out.writeValue(type);
        switch (type) {
        case KyJsonContainer::kInt: m_out.writeValue(int32_t(v.asInt())); break;
        case KyJsonContainer::kFloat: m_out.writeValue(v.asFloat()); break;
        case KyJsonContainer::kBool: m_out.writeValue(uint32_t(v.asBool() ? 1 : 0)); break;
        case KyJsonContainer::kInt64: m_out.writeValue(v.asInt64()); break;
        case KyJsonContainer::kString: {
            const char* text = v.asCString();
            const size_t length = std::strlen(text);
            if (length < kInlineString) {
                // Zero filling supplies the terminator and gives the unused bytes a fixed value.
                char inline_[kInlineString] = {};
                std::memcpy(inline_, text, length);
                m_out.writeValue(uint32_t(8));
                m_out.writeData(inline_, int32_t(kInlineString));
            } else {
                // For a value at 8 and a text at 100 this stores 92. A string that ends the value
                // area and whose text opens the table gets 8, which still leads to the right byte.
                m_out.writeValue(uint32_t(textAt(text) - at));
            }
            break;
        }
        case KyJsonContainer::kBinary: {
            const uint8_t* data;
            int size = 0;
            v.getValue(data, size);
            m_out.writeValue(uint32_t(size));
            m_out.writeData(data, size);
            // The outer remainder turns a pad of 4 into 0: size 5 needs 3 bytes, size 8 none.
            m_out.writePad((4 - size % 4) % 4);
            break;
        }
        case KyJsonContainer::kArray: {
            const KyJsonContainer::Array& elements = *v.getArray();
            m_out.writeValue(uint32_t(elements.size()));
            const int32_t slots = m_out.position();
            m_out.writePad(int32_t(4 * elements.size()));
            for (size_t i = 0; i < elements.size(); ++i) {
                // A child's position is known only after its earlier siblings are written, so the
                // slots are reserved first and patched one by one.
                m_out.patchU32(slots + int32_t(4 * i), uint32_t(m_out.position() - at));
                value(elements[i]);
            }
            break;
        }
        case KyJsonContainer::kObject: {
            const KyJsonContainer::Object& members = *v.getObject();
            m_out.writeValue(uint32_t(members.size()));
            int32_t entry = m_out.position();
            m_out.writePad(int32_t(16 * members.size()));
            for (const auto& m : members) {
                // An entry is the 64-bit hash, low word first, then the name offset and the value
                // offset. Members keep the container's iteration order, and validate() accepts
                // them only in ascending hash order.
                m_out.patchU32(entry, uint32_t(m.first));
                m_out.patchU32(entry + 4, uint32_t(m.first >> 32));
                m_out.patchU32(entry + 8, uint32_t(textAt(m.second.name.c_str()) - at));
                m_out.patchU32(entry + 12, uint32_t(m_out.position() - at));
                entry += 16;
                value(m.second.value);
            }
            break;
        }
        default: m_out.writeValue(uint32_t(0)); break;
        }
    }

private:
    int32_t textAt(const char* text) const {
        return m_tableStart + int32_t(m_table.position.at(hashFnv64(text)));
    }

    KyBinaryDataWriter& m_out;
    const StringTable& m_table;
    int32_t m_tableStart;
};

}  // namespace

bool KyFastContainerWriter::write(const KyJsonContainer& container, KyBinaryDataWriter& writer) {
    StringTable table;
    const uint64_t area = measure(container, table);
    const uint64_t total = 8 + area + table.size;
    KyArray<uint8_t>* output = writer.getOutput();
    // Counts the bytes already in the output too, because writer positions are signed 32-bit.
    // Testing before the first write keeps a refused block from leaving a partial one.
    if (!output || total + uint64_t(output->size()) > uint64_t(INT32_MAX)) return false;
    const int32_t start = writer.position();
    output->reserve(start + int32_t(total));
    writer.writeValue(kFormat);
    writer.writeValue(uint32_t(total));
    // The table start is a writer position, not a block offset: with start 100 and an area of 24
    // it is 132.
    BlockWriter(writer, table, start + 8 + int32_t(area)).value(container);
    for (const char* text : table.texts) writer.writeData(text, int32_t(std::strlen(text)) + 1);
    return true;
}
