#pragma once
// The in-memory input of a model bake: plain triangle lists grouped by
// material name, at the root and in a tree of nodes that keep their
// transforms. Loaded from a model document's "KyGfxScene" member:
//
//   {"Meshes": [{"Name", "VertexDeclaration": [usage names], "NumVerts",
//     "VertexSize", "Verts": {"Data": binary}, "Indices": {"Data": binary of
//     u32 LE, "IndexCount"}, "Parts": [{"Material", "StartIndex", "TriCount"}]}],
//    "Nodes": [{"Transform": {"X", "Y", "Z", "T"}, "MeshInstance": {"Mesh":
//     name}, "Nodes": [...]}]}
//
// Without a "Nodes" member every mesh is root geometry, untransformed; with
// one (even empty) meshes are reached only through the nodes that place
// them, each placement its own copy, and branches without geometry are
// pruned.
//
// Every vertex is a 128-byte record laid out by the scene declaration: the
// usage names "Position", "Normal", "Tangent" first, then every other name
// the meshes declare, in order of first appearance, packed from offset 0.
// Bytes that no element covers stay zero, since welding hashes all 128.
//
// Every count, stride, range and index of the document is checked against the
// data it describes; anything inconsistent fails the load (the bake then
// fails) instead of reading outside a blob.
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
    // Fixed by the declaration order: position, normal and tangent, 3 floats each.
    static constexpr int kPositionOffset = 0;
    static constexpr int kNormalOffset = 12;
    static constexpr int kTangentOffset = 24;
    uint8_t bytes[kSize] = {};

    KyVector3 getVector(int offset) const;
    void setVector(int offset, const KyVector3& v);
    KyVector3 getPosition() const { return getVector(kPositionOffset); }
};

using KyGfxBakeTriangles = std::vector<KyGfxBakeVertex>;  // three per triangle, in winding order
using KyGfxBakeParts = std::map<std::string, KyGfxBakeTriangles>;  // byte order of the names

class KyGfxBakeScene {
public:
    // Deeper node trees fail the load (no model of ours nests that far, and the
    // recursion must stay bounded).
    static constexpr int kMaxNodeDepth = 256;

    struct Node {
        KyMatrix transform = KyMatrix::kIdentity;  // relative to the parent
        KyGfxBakeParts parts;
        std::vector<Node> children;
        // Extends `box` by the node's own parts untransformed and by its
        // descendants through their transforms relative to the node.
        void calcAabb(KyAabb& box) const;
        // Moves every descendant's triangles, in the node's space, into the
        // node's own parts; the node keeps its transform.
        void flatten();
    };

    // The elements of a usage-name list, one after another in list order:
    // "Position", "Normal", "Tangent" three floats; "TexCoord0".."TexCoord2"
    // two floats; "Color0".."Color2" four unsigned normalised bytes;
    // "Weights" three float weights, then four bone-index bytes (16 in all).
    // Any other name adds nothing.
    static KyVertexDeclarationParams loadDeclaration(const std::vector<std::string>& usages);

    // Reads a "KyGfxScene" member into this (emptied) scene. False for
    // inconsistent data (see the header comment); the scene is then partial
    // and must not be baked.
    bool load(const KyJsonContainer& scene);
    // Neither resets the box; an empty scene leaves it unchanged.
    void calcAabb(KyAabb& box) const;
    void gatherMaterialNames(std::set<std::string>& names) const;
    // Moves all node geometry into the root parts (appended after what each
    // material already holds) and empties the node list.
    void flattenHierarchy();
    // Rebuilds every part map under the mapped names; a name the map lacks
    // becomes "", and parts mapped to one name are concatenated in map order.
    void renameMaterials(const std::map<std::string, std::string>& names);
    // Mirrors in x: each triangle's first and third corners swap; position x,
    // normal x and tangent y and z are negated; each node's translation x is
    // negated. Applying it twice restores the scene exactly.
    void flipX();

    std::vector<std::string> usages;
    KyVertexDeclarationParams declaration;  // offsets inside KyGfxBakeVertex
    KyGfxBakeParts parts;                   // root parts
    std::vector<Node> nodes;
};
