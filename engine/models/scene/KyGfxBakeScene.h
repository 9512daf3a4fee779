#pragma once
// The in-memory input of a model bake: triangle lists grouped by material
// name, at the root and in a tree of nodes, every vertex a 128-byte record in
// the scene's source layout (its usage names, packed from offset 0). Loaded
// from a model document's "KyGfxScene" member:
//
//   {"Meshes": [{"Name", "VertexDeclaration": [usage names], "NumVerts",
//     "VertexSize", "Verts": {"Data": binary}, "Indices": {"Data": binary of
//     u32, "IndexCount"}, "Parts": [{"Material", "StartIndex", "TriCount"}]}],
//    "Nodes": [{"Transform": {"X", "Y", "Z", "T": {"X","Y","Z"}},
//     "MeshInstance": {"Mesh": name}, "Nodes": [...]}]}
//
// Meshes that no node instances are root geometry. Every count, size and
// index is checked against the data it describes; anything inconsistent
// fails the load.
#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyVertexDeclarationParams.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class KyJsonContainer;

struct KyGfxBakeVertex {
    static constexpr int kSize = 128;
    uint8_t bytes[kSize] = {};
};

using KyGfxBakeTriangles = std::vector<KyGfxBakeVertex>;  // three per triangle
using KyGfxBakeParts = std::map<std::string, KyGfxBakeTriangles>;  // byte order of the names

class KyGfxBakeScene {
public:
    struct Node {
        KyMatrix transform;
        KyGfxBakeParts parts;
        std::vector<Node> children;
        // The node's own parts and all descendants, in the node's space.
        KyAabb calcAabb() const;
        // Moves every descendant's triangles into this node's parts.
        void flatten(const KyVertexDeclarationParams& layout);
    };

    // Source layout of the usage names: "Position", "Normal", "Tangent" three
    // floats; "TexCoord0"-"TexCoord2" two floats; "Color0"-"Color2" three
    // floats; "Weights" three floats then four bone-index bytes. False for an
    // unknown name or a vertex over 128 bytes.
    static bool buildSourceLayout(const std::vector<std::string>& usages, KyVertexDeclarationParams& out);

    bool load(const KyJsonContainer& scene);
    KyAabb calcAabb() const;
    void gatherMaterialNames(std::set<std::string>& names) const;
    void flattenHierarchy();
    void renameMaterials(const std::map<std::string, std::string>& names);
    // Mirrors positions, normals and tangents in x and reverses each triangle.
    void flipX();

    std::vector<std::string> usages;
    KyGfxBakeParts parts;
    std::vector<Node> nodes;
    KyVertexDeclarationParams sourceLayout;
};
