#pragma once
// The vertex layout a material draws with, derived from its shader
// description's layout. The material bake stores it and the model-scene bake
// converts every mesh into it, so both must come from this one function: a
// baked mesh's stride equals the loaded material's stream-0 vertex size.
//
// Kept elements are packed in order from offset 0. Blend weights and indices
// are dropped unless skinned, colours unless vertex colours are asked for,
// texture coordinates whose usage index is not in the mask (bit i for
// TEXCOORDi). With `optimize`, three-float normals and tangents and
// three-float blend weights shrink to the smallest type the platform reads:
// on "Steam" normals and tangents become four signed 16-bit values and weights
// four unsigned normalised bytes; texture coordinates stay floats there.
#include "KyVertexDeclarationParams.h"

#include <string>

class KyMeshVertexDeclaration {
public:
    static void build(const std::string& platform, bool optimize, bool skinned, bool vertexColors, int textureMask,
                      const KyVertexDeclarationParams& shaderLayout, KyVertexDeclarationParams& out);
    // FNV-1a-32 over the elements' 16 bytes each, in order.
    static uint32_t hash(const KyVertexDeclarationParams& layout);
};
