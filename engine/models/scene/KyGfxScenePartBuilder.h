#pragma once
// Turns the triangle lists of a bake scene into baked parts: each vertex is
// converted from the source layout into its mesh's layout, identical source
// vertices are welded (by a 64-bit hash, confirmed on the 128 bytes), indices
// are 16-bit into the mesh that collects every part of one layout, and a
// 48-byte part record (mesh, material, start index, triangles, bounds) is
// written. Nodes are written as node records: transform, bounds, parts,
// children.
#include "KyGfxBakeScene.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KyBinaryDataWriter;

struct KyGfxSceneBakeMesh {
    uint32_t hash = 0;
    KyVertexDeclarationParams layout;
    int stride = 0;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

struct KyGfxSceneBakeState {
    KyVertexDeclarationParams source;
    std::vector<KyGfxSceneBakeMesh> meshes;
    std::map<std::string, int> meshOf;
    std::map<std::string, int> materialOf;
};

class KyGfxScenePartBuilder {
public:
    static constexpr uint32_t kMaxVertices = 65536;

    static uint16_t floatToHalf(float value);
    // One source vertex into `out` (the destination layout's stream-0 size).
    static void convertVertex(const KyGfxBakeVertex& source, const KyVertexDeclarationParams& sourceLayout,
                              const KyVertexDeclarationParams& layout, uint8_t* out);
    // False when the mesh would need an index above 65535 (the record is
    // already written then) or the material is not in the state.
    static bool bakePart(const std::string& material, const KyGfxBakeTriangles& triangles,
                         KyGfxSceneBakeState& state, KyBinaryDataWriter& writer);
    static bool bakeNode(const KyGfxBakeScene::Node& node, KyGfxSceneBakeState& state, KyBinaryDataWriter& writer);
    static int findMeshByDeclarationHash(const std::vector<KyGfxSceneBakeMesh>& meshes, uint32_t hash);
};
