/*
 * Derives a mesh's vertex layout from the one its shader declares, dropping elements the material
 * does not use and packing some of the rest into smaller types. The kept elements stay in the
 * shader's order, stream and usage index, and a separate hash condenses a layout to 32 bits.
 */
#include "KyMeshVertexDeclaration.h"

#include "KyHash.h"

namespace {
using Type = KyGfxVertexElementType;
using Usage = KyGfxVertexUsage;

// What the platform's vertex fetch reads. The desktop device reads every
// type, but the baked data keeps the one layout all "Steam" builds share.
struct KyMeshPlatformSupport {
    bool byte4N = false;
    bool short4N = true;
    bool half2 = false;
    bool ubyte4N = true;
};

KyMeshPlatformSupport meshSupportFor(const std::string&) { return KyMeshPlatformSupport{}; }
}  // namespace

void KyMeshVertexDeclaration::build(const std::string& platform, bool optimize, bool skinned, bool vertexColors,
                                    int textureMask, const KyVertexDeclarationParams& shaderLayout,
                                    KyVertexDeclarationParams& out) {
    const KyMeshPlatformSupport support = meshSupportFor(platform);
    // Collected in a local, so `out` may be the same object as `shaderLayout`.
    KyVertexDeclarationParams result;
    for (const KyVertexElement& e : shaderLayout.elements) {
        if (!skinned && (e.usage == Usage::BlendWeight || e.usage == Usage::BlendIndices)) continue;
        if (!vertexColors && e.usage == Usage::Color) continue;
        // The limit of 30 keeps the shift inside a positive int. Mask 5 keeps sets 0 and 2 and
        // drops set 1.
        if (e.usage == Usage::TexCoord && (e.usageIndex > 30 || !(textureMask & (1 << e.usageIndex)))) continue;
        Type type = e.type;
        // With the support table above, Float3 normals and tangents become Short4N, Float3 weights
        // UByte4N, and Float2 coordinates stay as they are.
        if (optimize) {
            if ((e.usage == Usage::Normal || e.usage == Usage::Tangent) && type == Type::Float3) {
                if (support.byte4N) type = Type::Byte4N;
                else if (support.short4N) type = Type::Short4N;
            } else if (e.usage == Usage::TexCoord && type == Type::Float2 && support.half2) {
                type = Type::Half2;
            } else if (e.usage == Usage::BlendWeight && type == Type::Float3 && support.ubyte4N) {
                type = Type::UByte4N;
            }
        }
        result.addElement(e.stream, type, e.usage, e.usageIndex);
    }
    out = result;
}

uint32_t KyMeshVertexDeclaration::hash(const KyVertexDeclarationParams& layout) {
    uint32_t h = kFnv32Basis;
    // Each element's raw bytes continue the running hash. Strides are not included, and an empty
    // layout returns the basis.
    for (const KyVertexElement& e : layout.elements) h = hashFnv32(&e, int32_t(sizeof(e)), h);
    return h;
}
