/*
 * Builds, stores and compares vertex layouts. Elements come from single additions, a JSON list of
 * names or a binary record, and strides are always derived from them by updateStrides, so they are
 * never written to the stream. Equality and hashing work on the raw bytes of both arrays, which is
 * why padding has to be zero.
 */
#include "KyVertexDeclarationParams.h"

#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyHash.h"
#include "KyJsonContainer.h"

#include <cstring>

namespace {

// Indexed by the element type's value, so the order must follow the enum; the assert below catches
// a wrong count but not a wrong order.
constexpr int kElementSizes[] = {4, 8, 12, 16, 4, 4, 4, 4, 4, 8, 4, 8};
static_assert(sizeof(kElementSizes) / sizeof(kElementSizes[0]) == size_t(KyGfxVertexElementType::Count));

constexpr const char* kSemanticNames[] = {"POSITION", "NORMAL", "COLOR", "TANGENT",
                                          "BLENDWEIGHT", "BLENDINDICES", "TEXCOORD"};
static_assert(sizeof(kSemanticNames) / sizeof(kSemanticNames[0]) == size_t(KyGfxVertexUsage::Count));

// Type and usage can arrive as raw integers from a stream, so they are range-checked before they
// index a table.
bool validType(int32_t type) { return type >= 0 && type < int32_t(KyGfxVertexElementType::Count); }
bool validUsage(int32_t usage) { return usage >= 0 && usage < int32_t(KyGfxVertexUsage::Count); }

}  // namespace

int KyVertexElement::getSize() const { return KyVertexDeclarationParams::elementSize(type); }

int KyVertexDeclarationParams::elementSize(KyGfxVertexElementType type) {
    return validType(int32_t(type)) ? kElementSizes[int(type)] : 0;
}

const char* KyVertexDeclarationParams::semanticName(KyGfxVertexUsage usage) {
    return validUsage(int32_t(usage)) ? kSemanticNames[int(usage)] : "";
}

bool KyVertexDeclarationParams::addElement(uint16_t stream, KyGfxVertexElementType type, KyGfxVertexUsage usage,
                                           uint8_t usageIndex) {
    if (!validType(int32_t(type)) || !validUsage(int32_t(usage))) return false;
    KyVertexElement element;
    element.stream = stream;
    // Taken before the push, so the element starts where its stream currently ends. A 12-byte
    // element followed by an 8-byte one gets offsets 0 and 12, and the stride becomes 20.
    element.offset = uint16_t(calcVertexSize(stream));
    element.type = type;
    element.usage = usage;
    element.usageIndex = usageIndex;
    elements.push_back(element);
    updateStrides();
    return true;
}

// Sums sizes and ignores the stored offsets, so gaps between elements are not counted.
int KyVertexDeclarationParams::calcVertexSize(int stream) const {
    int size = 0;
    for (const KyVertexElement& e : elements) {
        if (e.stream == stream) size += elementSize(e.type);
    }
    return size;
}

// Must run after any change to the elements. The array reaches up to the highest stream in use:
// with streams 0 and 2 it has three entries, and the unused stream 1 gets 0.
void KyVertexDeclarationParams::updateStrides() {
    int streams = 0;
    for (const KyVertexElement& e : elements) {
        if (e.stream + 1 > streams) streams = e.stream + 1;
    }
    strides.resize(streams);
    for (int s = 0; s < streams; ++s) strides[s] = calcVertexSize(s);
}

// Appends elements in list order, packed one after another. Offsets count from 0 and nothing is
// cleared, so it expects a layout without elements.
bool KyVertexDeclarationParams::load(const KyJsonContainer& usages) {
    struct Named {
        const char* name;
        KyGfxVertexElementType type;
        KyGfxVertexUsage usage;
        uint8_t index;
    };
    static const Named kNames[] = {
        {"Position", KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0},
        {"Normal", KyGfxVertexElementType::Float3, KyGfxVertexUsage::Normal, 0},
        {"Tangent", KyGfxVertexElementType::Float3, KyGfxVertexUsage::Tangent, 0},
        {"TexCoord0", KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 0},
        {"TexCoord1", KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 1},
        {"TexCoord2", KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 2},
        {"Color0", KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0},
        {"Color1", KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 1},
        {"Color2", KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 2},
    };
    if (usages.getType() == KyJsonContainer::kNull) return true;  // no list: no elements
    if (usages.getType() != KyJsonContainer::kArray) return false;
    int offset = 0;
    auto append = [this, &offset](KyGfxVertexElementType type, KyGfxVertexUsage usage, uint8_t index) {
        KyVertexElement element;
        element.offset = uint16_t(offset);
        element.type = type;
        element.usage = usage;
        element.usageIndex = index;
        elements.push_back(element);
        offset += elementSize(type);
    };
    for (int i = 0; i < usages.size(); ++i) {
        const char* name = usages[i].asCString();
        // Entries without a string are passed over, as are unknown names further down; neither
        // takes up space in the vertex.
        if (!name) continue;
        // One name yields two elements, so it cannot be a row of the table above.
        if (strcmp(name, "Weights") == 0) {
            append(KyGfxVertexElementType::Float3, KyGfxVertexUsage::BlendWeight, 0);
            append(KyGfxVertexElementType::UByte4, KyGfxVertexUsage::BlendIndices, 0);
            continue;
        }
        for (const Named& n : kNames) {
            if (strcmp(name, n.name) == 0) {
                append(n.type, n.usage, n.index);
                break;
            }
        }
    }
    updateStrides();
    return true;
}

// Writes 2 + 2 + 4 + 4 + 1 + 3 = 16 bytes per element, the same size that operator== compares.
void KyVertexDeclarationParams::write(KyBinaryDataWriter& writer) const {
    writer.writeValue(uint32_t(elements.size()));
    for (const KyVertexElement& e : elements) {
        writer.writeData(&e.stream, 2);
        writer.writeData(&e.offset, 2);
        writer.writeValue(int32_t(e.type));
        writer.writeValue(int32_t(e.usage));
        writer.writeData(&e.usageIndex, 1);
        writer.writePad(3);
    }
}

bool KyVertexDeclarationParams::read(KyBinaryDataReader& reader) {
    elements.clear();
    strides.clear();
    if (!reader.readArray(elements)) return false;
    for (KyVertexElement& e : elements) {
        // Must precede updateStrides, which would count an unknown type as 0 bytes. The strides
        // are still empty here, so clearing the elements leaves an empty layout.
        if (!validType(int32_t(e.type)) || !validUsage(int32_t(e.usage))) {
            elements.clear();
            return false;
        }
        // Padding from the stream would otherwise make equal layouts compare and hash as
        // different.
        memset(e.pad, 0, sizeof(e.pad));
    }
    updateStrides();
    // The stride is the sum of the stream's element sizes, so an element that
    // ends past it would make the device read beyond each vertex.
    for (const KyVertexElement& e : elements) {
        // With a stride of 20, an 8-byte element passes at offset 12 and is refused at 16. The
        // index is valid because updateStrides sized the array to the highest stream.
        if (int(e.offset) + elementSize(e.type) > strides[e.stream]) {
            elements.clear();
            strides.clear();
            return false;
        }
    }
    return true;
}

bool KyVertexDeclarationParams::operator==(const KyVertexDeclarationParams& other) const {
    if (elements.size() != other.elements.size() || strides.size() != other.strides.size()) return false;
    // The size test keeps memcmp away from the data pointer of an empty array.
    if (elements.size() && memcmp(elements.data(), other.elements.data(), size_t(elements.size()) * 16) != 0)
        return false;
    return strides.size() == 0 || memcmp(strides.data(), other.strides.data(), size_t(strides.size()) * 4) == 0;
}

// Covers the same bytes as operator==, so equal layouts hash alike. A layout with no elements and
// no strides gives the plain FNV basis.
uint32_t KyVertexDeclarationParams::calcHash() const {
    uint32_t h = kFnv32Basis;
    if (elements.size()) h = hashFnv32(elements.data(), elements.size() * int32_t(sizeof(KyVertexElement)), h);
    if (strides.size()) h = hashFnv32(strides.data(), strides.size() * int32_t(sizeof(int32_t)), h);
    return h;
}

