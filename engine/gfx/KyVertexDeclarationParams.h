#pragma once
// The layout of a vertex handed to KyGfx::createVertexDeclaration: an ordered
// list of 16-byte elements and the stride of each stream (the sum of the
// sizes of its elements).
#include "KyArray.h"

#include <cstdint>

class KyBinaryDataReader;
class KyBinaryDataWriter;
class KyJsonContainer;

enum class KyGfxVertexElementType : int32_t {
    Float1,       // R32_FLOAT
    Float2,       // R32G32_FLOAT
    Float3,       // R32G32B32_FLOAT
    Float4,       // R32G32B32A32_FLOAT
    Byte4,        // R8G8B8A8_SINT
    Byte4N,       // R8G8B8A8_SNORM
    UByte4,       // R8G8B8A8_UINT
    UByte4N,      // R8G8B8A8_UNORM
    Short2N,      // R16G16_SNORM
    Short4N,      // R16G16B16A16_SNORM
    Half2,        // R16G16_FLOAT
    Half4,        // R16G16B16A16_FLOAT
    Count
};

// The semantic given to the device; the element's usage index is the
// semantic index.
enum class KyGfxVertexUsage : int32_t { Position, Normal, Color, Tangent, BlendWeight, BlendIndices, TexCoord, Count };

// As stored and hashed: stream, offset, type, usage, usage index, three zero
// bytes. A default element has type and usage -1 (none).
struct KyVertexElement {
    uint16_t stream = 0;
    uint16_t offset = 0;  // bytes within the stream's vertex
    KyGfxVertexElementType type = KyGfxVertexElementType(-1);
    KyGfxVertexUsage usage = KyGfxVertexUsage(-1);
    uint8_t usageIndex = 0;
    uint8_t pad[3] = {0, 0, 0};

    // Bytes of the element's type; 0 for none.
    int getSize() const;
};
static_assert(sizeof(KyVertexElement) == 16);

struct KyVertexDeclarationParams {
    KyArray<KyVertexElement> elements;
    KyArray<int32_t> strides;  // bytes, one per stream

    // Bytes of one element of `type`: 4, 8, 12, 16, 4, 4, 4, 4, 4, 8, 4, 8; 0
    // for a value outside the enumeration.
    static int elementSize(KyGfxVertexElementType type);
    // "POSITION", "NORMAL", "COLOR", "TANGENT", "BLENDWEIGHT", "BLENDINDICES",
    // "TEXCOORD"; "" outside the enumeration.
    static const char* semanticName(KyGfxVertexUsage usage);

    // Appends an element at the end of its stream's vertex and grows that
    // stream's stride; false (nothing added) for an unknown type or usage.
    bool addElement(uint16_t stream, KyGfxVertexElementType type, KyGfxVertexUsage usage, uint8_t usageIndex);
    // Sum of the element sizes of one stream.
    int calcVertexSize(int stream) const;
    // Recomputes every stream's stride from the elements.
    void updateStrides();

    // Appends the elements of a JSON array of usage names, all in stream 0
    // with running offsets from 0: "Position" (three floats), "Normal" and
    // "Tangent" (three floats), "TexCoord0" to "TexCoord2" (two floats),
    // "Color0" to "Color2" (four unsigned normalised bytes), "Weights" (three
    // float blend weights, then four unsigned bytes of blend indices). A name
    // outside the list adds nothing and leaves no gap; the strides are
    // recomputed. False only when `usages` is not an array.
    bool load(const KyJsonContainer& usages);
    // A u32 count, then each element field by field.
    void write(KyBinaryDataWriter& writer) const;
    // A u32 count, then 16 bytes per element; the strides are recomputed.
    // False, leaving the list empty, for truncated data, an element of
    // unknown type or usage, or one whose offset plus size runs past its
    // stream's stride.
    bool read(KyBinaryDataReader& reader);

    // FNV-1a-32 over the elements' 16 bytes each, then the strides' 4 bytes
    // each: the device's declaration cache key (with the program).
    uint32_t calcHash() const;

    bool operator==(const KyVertexDeclarationParams& other) const;
    bool operator!=(const KyVertexDeclarationParams& other) const { return !(*this == other); }
};

