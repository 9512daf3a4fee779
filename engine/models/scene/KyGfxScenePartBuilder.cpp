/*
 * Turns a bake scene's triangle lists into compact mesh data and the records that refer to it.
 * bakeNode walks the tree depth first and hands each triangle list to bakePart, which welds equal
 * vertices, converts the distinct ones through convertVertex and appends them to the mesh chosen
 * by material name. Those meshes live in the shared state and grow from part to part, so indices
 * depend on what was baked before. The caller fills the state's layouts, meshes and both name maps
 * first. A failed part ends the whole walk.
 */
#include "KyGfxScenePartBuilder.h"

#include "KyBinaryDataWriter.h"
#include "KyHash.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {
using Type = KyGfxVertexElementType;
using Usage = KyGfxVertexUsage;

// Halves away from zero.
int roundPartValue(float v) { return int(v > 0.0f ? v + 0.5f : v - 0.5f); }
float clampPart(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Rounding may push the sum off 255, so the largest of the three takes up the difference, the
// lower index winning a tie. Weights 0.5, 0.5, 0 round to 128, 128, 0, which sum to 256, and are
// stored as 127, 128, 0.
void convertWeights(const float* w, uint8_t* out) {
    float f[4];
    for (int i = 0; i < 3; ++i) f[i] = clampPart(w[i], 0.0f, 1.0f) * 255.0f;
    f[3] = 255.0f - (f[0] + f[1] + f[2]);
    int r[4];
    for (int i = 0; i < 4; ++i) r[i] = roundPartValue(f[i]);
    if (r[0] + r[1] + r[2] + r[3] != 255) {
        if (r[0] >= r[1] && r[0] >= r[2]) r[0] = 255 - r[1] - r[2];
        else if (r[1] >= r[2]) r[1] = 255 - r[0] - r[2];
        else r[2] = 255 - r[0] - r[1];
    }
    // Weights that sum above one can drive the corrected value below zero: 1, 0.5, 0.5 gives 255 -
    // 128 - 128 = -1. The clamp stops that from wrapping to 255.
    for (int i = 0; i < 3; ++i) out[i] = uint8_t(clampPart(float(r[i]), 0.0f, 255.0f));
    out[3] = 0;
}

void convertElement(const uint8_t* src, Type from, Type to, Usage usage, uint8_t* out) {
    float f[3] = {};
    const int floats = from == Type::Float2 ? 2 : (from == Type::Float3 ? 3 : 0);
    std::memcpy(f, src, size_t(floats) * 4);
    if (from == Type::Float2 && to == Type::Half2) {
        const uint16_t h[2] = {KyGfxScenePartBuilder::floatToHalf(f[0]), KyGfxScenePartBuilder::floatToHalf(f[1])};
        std::memcpy(out, h, 4);
    } else if (from == Type::Float3 && to == Type::Byte4N) {
        // Scaling by 127 keeps the range symmetric: -1 becomes -127, stored as byte 129, and -128
        // is not produced.
        for (int i = 0; i < 3; ++i) out[i] = uint8_t(int8_t(roundPartValue(clampPart(f[i], -1.0f, 1.0f) * 127.0f)));
        out[3] = 0;
    } else if (from == Type::Float3 && to == Type::UByte4N && usage == Usage::BlendWeight) {
        convertWeights(f, out);
    } else if (from == Type::Float3 && to == Type::UByte4N) {
        for (int i = 0; i < 3; ++i) out[i] = uint8_t(roundPartValue(clampPart(f[i], 0.0f, 1.0f) * 255.0f));
        out[3] = 0;
    } else if (from == Type::Float3 && to == Type::Short4N) {
        int16_t s[4] = {};
        for (int i = 0; i < 3; ++i) s[i] = int16_t(roundPartValue(clampPart(f[i], -1.0f, 1.0f) * 32767.0f));
        std::memcpy(out, s, 8);
    }
    // Other pairs: no material layout asks for them; the bytes stay zero.
}
}  // namespace

uint16_t KyGfxScenePartBuilder::floatToHalf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int exponentField = int((bits >> 23) & 0xff);
    uint32_t mantissa = bits & 0x7fffffu;
    // Moves the exponent bias from 127 to 15: 1.0 has field 127, so e is 15 and the result is
    // 0x3c00.
    int e = exponentField - 112;
    if (exponentField == 255) {
        if (mantissa == 0) return uint16_t(sign | 0x7c00u);
        uint32_t m = mantissa >> 13;
        // A NaN whose payload sits in the dropped low bits would otherwise turn into infinity.
        if (m == 0) m = 1;
        return uint16_t(sign | 0x7c00u | m);
    }
    if (e <= 0) {
        if (e < -10) return 0;
        // Too small for a normal half: the implicit leading one is made explicit and shifted into
        // place. Bit 12 is the first dropped bit, so adding 0x2000 rounds halves up, and a carry
        // into bit 10 of the result gives the smallest normal half.
        uint32_t m = (mantissa | 0x800000u) >> (1 - e);
        if (m & 0x1000u) m += 0x2000u;
        return uint16_t((m >> 13) | sign);
    }
    if (mantissa & 0x1000u) {
        mantissa += 0x2000u;
        if (mantissa & 0x800000u) {
            mantissa = 0;
            ++e;
        }
    }
    // Tested after rounding, since the carry can lift e from 30 to 31: 65520 becomes infinity
    // while 65519 still rounds to 65504.
    if (e > 30) return uint16_t(sign | 0x7c00u);
    return uint16_t((mantissa >> 13) | uint32_t(e << 10) | sign);
}

void KyGfxScenePartBuilder::convertVertex(const KyGfxBakeVertex& source, const KyVertexDeclarationParams& sourceLayout,
                                          const KyVertexDeclarationParams& layout, uint8_t* out) {
    // Destination elements are packed in list order, so their own offset fields are not read.
    // Elements without a source counterpart stay zero.
    int offset = 0;
    for (const KyVertexElement& d : layout.elements) {
        if (d.stream != 0) continue;
        const int size = KyVertexDeclarationParams::elementSize(d.type);
        std::memset(out + offset, 0, size_t(size));
        const KyVertexElement* match = nullptr;
        for (const KyVertexElement& s : sourceLayout.elements)
            if (s.usage == d.usage && s.usageIndex == d.usageIndex) match = &s;
        if (match && match->offset + KyVertexDeclarationParams::elementSize(match->type) <= KyGfxBakeVertex::kSize) {
            if (match->type == d.type)
                std::memcpy(out + offset, source.bytes + match->offset, size_t(size));
            else
                convertElement(source.bytes + match->offset, match->type, d.type, d.usage, out + offset);
        }
        offset += size;
    }
}

bool KyGfxScenePartBuilder::bakePart(const std::string& material, const KyGfxBakeTriangles& triangles,
                                     KyGfxSceneBakeState& state, KyBinaryDataWriter& writer) {
    auto meshIt = state.meshOf.find(material);
    auto materialIt = state.materialOf.find(material);
    if (meshIt == state.meshOf.end() || materialIt == state.materialOf.end()) return false;
    KyGfxSceneBakeMesh& mesh = state.meshes[size_t(meshIt->second)];
    const uint32_t stride = uint32_t(mesh.stride);
    const uint32_t base = stride ? uint32_t(mesh.vertices.size() / stride) : 0;
    const uint32_t start = uint32_t(mesh.indices.size());

    KyAabb bounds;
    for (const KyGfxBakeVertex& v : triangles) {
        KyVector3 p;
        std::memcpy(&p.x, v.bytes, 4);
        std::memcpy(&p.y, v.bytes + 4, 4);
        std::memcpy(&p.z, v.bytes + 8, 4);
        bounds.add(p);
    }
    writer.writeValue(uint32_t(meshIt->second));
    writer.writeValue(uint32_t(materialIt->second));
    writer.writeValue(start);
    writer.writeValue(uint32_t(triangles.size() / 3));
    writer.writeValue(bounds);

    // Welding is per part, and the new data is gathered here first so that a part that fails
    // leaves the mesh unchanged.
    std::unordered_multimap<uint64_t, uint32_t> welded;
    std::vector<const KyGfxBakeVertex*> sources;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    // convertVertex writes the layout's whole stream 0 here, so the mesh's stride must equal the
    // sum of those element sizes.
    std::vector<uint8_t> converted(stride);
    for (const KyGfxBakeVertex& v : triangles) {
        uint64_t key = kFnv64Basis;
        for (uint8_t b : v.bytes) key = (key ^ b) * kFnv64Prime;
        // A hash hit is confirmed on the bytes: two different vertices that
        // share a hash stay two vertices.
        uint32_t local = uint32_t(sources.size());
        auto range = welded.equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
            if (std::memcmp(sources[it->second]->bytes, v.bytes, KyGfxBakeVertex::kSize) == 0) local = it->second;
        // local still equals the count when no match was found. Six corners a b c a c d with base
        // 100 yield four vertices and the indices 100, 101, 102, 100, 102, 103.
        if (local == sources.size()) {
            welded.emplace(key, local);
            sources.push_back(&v);
            convertVertex(v, state.source, mesh.layout, converted.data());
            vertices.insert(vertices.end(), converted.begin(), converted.end());
        }
        if (base + local > 0xffffu) return false;
        indices.push_back(uint16_t(base + local));
    }
    mesh.vertices.insert(mesh.vertices.end(), vertices.begin(), vertices.end());
    mesh.indices.insert(mesh.indices.end(), indices.begin(), indices.end());
    return true;
}

bool KyGfxScenePartBuilder::bakeNode(const KyGfxBakeScene::Node& node, KyGfxSceneBakeState& state,
                                     KyBinaryDataWriter& writer) {
    writer.writeValue(node.transform);
    KyAabb bounds;
    node.calcAabb(bounds);
    writer.writeValue(bounds);
    // Each count precedes its list because the record has no end marks to stop a reader.
    writer.writeValue(uint32_t(node.parts.size()));
    for (const auto& [name, tris] : node.parts)
        if (!bakePart(name, tris, state, writer)) return false;
    writer.writeValue(uint32_t(node.children.size()));
    for (const KyGfxBakeScene::Node& c : node.children)
        if (!bakeNode(c, state, writer)) return false;
    return true;
}

int KyGfxScenePartBuilder::findMeshByDeclarationHash(const std::vector<KyGfxSceneBakeMesh>& meshes, uint32_t hash) {
    for (size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i].hash == hash) return int(i);
    return -1;
}
