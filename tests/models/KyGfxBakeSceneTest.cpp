/*
 * Builds small scene documents in memory, loads them into a KyGfxBakeScene and compares the
 * resulting vertices with values worked out by hand. A BakeMeshSpec, mostly from quadMesh, is
 * turned into JSON by sceneOf and putBakeMesh; a test may then add nodes or spoil a field before
 * calling load. Loaded geometry is grouped by material name, with three full vertices per triangle
 * and no indices, so a position in the list tells which mesh, triangle and corner it came from.
 * The later tests change the loaded scene by flattening, mirroring or renaming and check order as
 * well as values. No graphics device or file is needed.
 */
#include "KyGfxBakeScene.h"
#include "KyExpectVecNear.h"
#include "KyJsonContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// One document mesh: floats per vertex packed at `stride` bytes, u32 indices.
struct BakeMeshSpec {
    std::string name = "M";
    std::vector<std::string> declaration{"Position", "Normal"};
    // Three floats of position and three of normal, matching the default declaration; a test that
    // changes one must change the other.
    int floatsPerVertex = 6;
    // In bytes, and at least floatsPerVertex * 4, because putBakeMesh copies that many bytes into
    // each slot.
    int stride = 24;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    struct Part {
        std::string material;
        // start counts indices, not triangles, so the second triangle of a mesh starts at 3.
        int start, tris;
    };
    std::vector<Part> parts;
};

void putBakeMesh(KyJsonContainer& mesh, const BakeMeshSpec& s) {
    mesh["Name"].putValue(s.name);
    for (const std::string& d : s.declaration) mesh["VertexDeclaration"].append().putValue(d);
    // The vertex count follows from the floats: a quad's 24 floats at 6 each make 4.
    const int count = int(s.vertices.size()) / s.floatsPerVertex;
    // Zero-filled, so whatever part of the stride the floats don't cover reads as zero. The
    // weighted mesh below relies on it: 12 of its 28 bytes are given and the 16 for the weights
    // stay zero.
    std::vector<uint8_t> bytes(size_t(count * s.stride), 0);
    for (int i = 0; i < count; ++i)
        std::memcpy(bytes.data() + i * s.stride, s.vertices.data() + i * s.floatsPerVertex,
                    size_t(s.floatsPerVertex) * 4);
    mesh["Verts"]["Data"].putValue(bytes.data(), int(bytes.size()));
    mesh["NumVerts"].putValue(count);
    mesh["VertexSize"].putValue(s.stride);
    mesh["Indices"]["Data"].putValue(s.indices.data(), int(s.indices.size() * 4));
    mesh["Indices"]["IndexCount"].putValue(int(s.indices.size()));
    for (const BakeMeshSpec::Part& p : s.parts) {
        KyJsonContainer& part = mesh["Parts"].append();
        part["Material"].putValue(p.material);
        part["StartIndex"].putValue(p.start);
        part["TriCount"].putValue(p.tris);
    }
}

// Two triangles (a quad at z) with +z normals, one part per triangle.
BakeMeshSpec quadMesh(const char* name, float z, const char* materialA, const char* materialB) {
    BakeMeshSpec s;
    s.name = name;
    // Corners run (0,0), (1,0), (1,1), (0,1), each followed by its normal. Triangle one uses
    // corners 0, 1, 2 and triangle two uses 0, 2, 3, which the expected positions in the tests
    // depend on.
    s.vertices = {0, 0, z, 0, 0, 1, 1, 0, z, 0, 0, 1, 1, 1, z, 0, 0, 1, 0, 1, z, 0, 0, 1};
    s.indices = {0, 1, 2, 0, 2, 3};
    s.parts = {{materialA, 0, 1}, {materialB, 3, 1}};
    return s;
}

// Writes no "Nodes" member at all. That differs from an empty list: without the member, load takes
// the meshes as root geometry.
KyJsonContainer sceneOf(const std::vector<BakeMeshSpec>& meshes) {
    KyJsonContainer scene;
    for (const BakeMeshSpec& m : meshes) putBakeMesh(scene["Meshes"].append(), m);
    return scene;
}

// Fills in the translation only, leaving the other rows of the transform for load to default.
void putTranslation(KyJsonContainer& node, float x, float y, float z) {
    KyJsonContainer& t = node["Transform"]["T"];
    t["X"].putValue(x);
    t["Y"].putValue(y);
    t["Z"].putValue(z);
    t["W"].putValue(1.0f);
}

// Counts one node's own parts; its children are not included.
size_t triangleCount(const KyGfxBakeParts& parts) {
    size_t n = 0;
    for (const auto& [name, tris] : parts) n += tris.size() / 3;
    return n;
}
}  // namespace

TEST(KyGfxBakeScene, MeshesWithoutNodesAreRootGeometryAndEmptyNodesLoadNothing) {
    KyJsonContainer scene = sceneOf({quadMesh("A", 2.0f, "Red", "Red"), quadMesh("B", 5.0f, "Blue", "Red")});
    KyGfxBakeScene bake;
    ASSERT_TRUE(bake.load(scene));
    EXPECT_TRUE(bake.nodes.empty());
    ASSERT_EQ(bake.parts.size(), 2u);
    // "Red": A's two parts, then B's second part, concatenated in load order.
    const KyGfxBakeTriangles& red = bake.parts.at("Red");
    // A gives two red triangles and B one, so 3 * 3 = 9 vertices. Index 3 opens A's second
    // triangle and index 6 opens B's, both at corner 0.
    ASSERT_EQ(red.size(), 9u);
    expectVecNear(red[3].getPosition(), KyVector3(0, 0, 2), 0.0f);
    expectVecNear(red[6].getPosition(), KyVector3(0, 0, 5), 0.0f);
    expectVecNear(bake.parts.at("Blue")[2].getPosition(), KyVector3(1, 1, 5), 0.0f);  // untransformed

    // An empty list that is present means that nothing is placed. Loading into the same object
    // again must also clear what the first load left.
    scene["Nodes"].resize(0);
    ASSERT_TRUE(bake.load(scene));
    EXPECT_TRUE(bake.parts.empty());
    EXPECT_TRUE(bake.nodes.empty());
    KyAabb box;
    bake.calcAabb(box);
    EXPECT_TRUE(box.isEmpty());
}

TEST(KyGfxBakeScene, NodesPlaceCopiesAndBranchesWithoutGeometryArePruned) {
    KyJsonContainer scene = sceneOf({quadMesh("A", 0.0f, "Red", "Red")});
    KyJsonContainer& placed = scene["Nodes"].append();
    putTranslation(placed, 10, 0, 0);
    placed["MeshInstance"]["Mesh"].putValue("A");
    KyJsonContainer& child = placed["Nodes"].append();  // a second copy under the first
    putTranslation(child, 0, 0, 3);
    child["MeshInstance"]["Mesh"].putValue("A");
    KyJsonContainer& empty = scene["Nodes"].append();  // names no mesh, only an empty child
    // A mesh name that matches nothing is not an error: load succeeds and the branch is dropped
    // for having no geometry.
    empty["MeshInstance"]["Mesh"].putValue("Nothing");
    empty["Nodes"].append()["Transform"]["T"]["X"].putValue(1.0f);

    KyGfxBakeScene bake;
    ASSERT_TRUE(bake.load(scene));
    EXPECT_TRUE(bake.parts.empty());
    ASSERT_EQ(bake.nodes.size(), 1u);
    const KyGfxBakeScene::Node& node = bake.nodes[0];
    EXPECT_EQ(node.transform[3][0], 10.0f);
    EXPECT_EQ(node.transform[0][0], 1.0f);  // rows not given keep the identity's
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_EQ(triangleCount(node.children[0].parts), 2u);

    KyAabb box;
    bake.calcAabb(box);
    // The nested copy adds its parent's offset to its own, so its far corner is (10 + 1, 1, 0 +
    // 3).
    expectVecNear(box.min, KyVector3(10, 0, 0), 0.0f);
    expectVecNear(box.max, KyVector3(11, 1, 3), 0.0f);

    KyGfxBakeScene kept = bake;  // "Keep Hierarchy": each top node holds its subtree
    // Works on a copy because the unflattened scene is needed again below. The children are folded
    // into the node's own space, and the node's transform is not applied: corner (1, 1) of the
    // child stays at x = 1.
    kept.nodes[0].flatten();
    EXPECT_TRUE(kept.nodes[0].children.empty());
    ASSERT_EQ(kept.nodes[0].parts.at("Red").size(), 12u);
    expectVecNear(kept.nodes[0].parts.at("Red")[8].getPosition(), KyVector3(1, 1, 3), 0.0f);

    // Here the top node's transform is applied too, so the same vertex 8 ends up at x = 11.
    // Vertices 0 to 5 are the parent's copy and 6 to 11 the child's.
    bake.flattenHierarchy();
    EXPECT_TRUE(bake.nodes.empty());
    const KyGfxBakeTriangles& red = bake.parts.at("Red");
    ASSERT_EQ(red.size(), 12u);
    expectVecNear(red[2].getPosition(), KyVector3(11, 1, 0), 0.0f);
    expectVecNear(red[8].getPosition(), KyVector3(11, 1, 3), 0.0f);
}

TEST(KyGfxBakeScene, DeclarationUnionsTheMeshesUsagesAndWeightsAddSixteenBytes) {
    BakeMeshSpec plain = quadMesh("A", 0.0f, "Red", "Red");
    BakeMeshSpec weighted = quadMesh("B", 0.0f, "Red", "Red");
    weighted.declaration = {"Position", "Weights", "Unknown"};
    weighted.floatsPerVertex = 3;
    weighted.stride = 28;
    weighted.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    KyGfxBakeScene bake;
    ASSERT_TRUE(bake.load(sceneOf({plain})));
    // Position, normal and tangent at 12 bytes each. The mesh declares no tangent, yet load adds
    // the usage.
    EXPECT_EQ(bake.declaration.calcVertexSize(0), 36);  // zero tangents included
    EXPECT_EQ(bake.usages, (std::vector<std::string>{"Position", "Normal", "Tangent"}));

    ASSERT_TRUE(bake.load(sceneOf({plain, weighted})));
    // New usages follow the earlier ones in the order met, and a name the loader doesn't know is
    // still listed.
    EXPECT_EQ(bake.usages, (std::vector<std::string>{"Position", "Normal", "Tangent", "Weights", "Unknown"}));
    // 36 + 16 for the weights.
    EXPECT_EQ(bake.declaration.calcVertexSize(0), 52);  // the unknown name adds nothing
    const KyGfxBakeVertex& v = bake.parts.at("Red")[0];
    const KyGfxBakeVertex& w = bake.parts.at("Red")[6];  // B's first corner has no normal
    expectVecNear(v.getVector(KyGfxBakeVertex::kNormalOffset), KyVector3(0, 0, 1), 0.0f);
    expectVecNear(w.getVector(KyGfxBakeVertex::kNormalOffset), KyVector3(0, 0, 0), 0.0f);
    for (int i = 52; i < KyGfxBakeVertex::kSize; ++i) ASSERT_EQ(v.bytes[i], 0) << i;
}

TEST(KyGfxBakeScene, FlipMirrorsOnceAndTwiceIsTheIdentity) {
    BakeMeshSpec s = quadMesh("A", 0.5f, "Red", "Red");
    s.declaration = {"Position", "Normal", "Tangent"};
    s.floatsPerVertex = 9;
    s.stride = 36;
    s.vertices = {1, 2, 0.5f, 0.6f, 0.8f, 0, 0.1f, 0.2f, 0.3f, 3, 2, 0.5f, 0, 0, 1, 1, 0, 0,
                  3, 4, 0.5f, 0, 1, 0, 0, 1, 0, 1, 4, 0.5f, 0, 0, 1, 1, 0, 0};
    KyJsonContainer scene = sceneOf({s});
    putTranslation(scene["Nodes"].append(), 7, 8, 9);
    scene["Nodes"][0]["MeshInstance"]["Mesh"].putValue("A");
    KyGfxBakeScene bake;
    ASSERT_TRUE(bake.load(scene));
    // A full copy taken before the flip, to compare against after one and after two.
    const KyGfxBakeScene original = bake;

    bake.flipX();
    const KyGfxBakeTriangles& before = original.nodes[0].parts.at("Red");
    // Refers into bake itself, so after the second flip it shows that result without being fetched
    // again.
    const KyGfxBakeTriangles& after = bake.nodes[0].parts.at("Red");
    expectVecNear(after[2].getPosition(), KyVector3(-1, 2, 0.5f), 0.0f);  // corners 0 and 2 swapped
    expectVecNear(after[0].getPosition(), KyVector3(-3, 4, 0.5f), 0.0f);
    expectVecNear(after[1].getPosition(), KyVector3(-3, 2, 0.5f), 0.0f);
    expectVecNear(after[2].getVector(KyGfxBakeVertex::kNormalOffset), KyVector3(-0.6f, 0.8f, 0), 0.0f);
    // Mirroring (0.1, 0.2, 0.3) in x gives (-0.1, 0.2, 0.3); the tangent is then also negated,
    // unlike the normal, which is only mirrored.
    expectVecNear(after[2].getVector(KyGfxBakeVertex::kTangentOffset), KyVector3(0.1f, -0.2f, -0.3f), 0.0f);
    // Only the x translation changes sign; the x scale below stays at 1, as the mirror is applied
    // on both sides of the transform.
    EXPECT_EQ(bake.nodes[0].transform[3][0], -7.0f);
    EXPECT_EQ(bake.nodes[0].transform[3][1], 8.0f);
    EXPECT_EQ(bake.nodes[0].transform[0][0], 1.0f);

    bake.flipX();
    ASSERT_EQ(after.size(), before.size());
    // Compares raw bytes, which is stricter than comparing floats: a zero that came back as
    // negative zero would fail.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(std::memcmp(after[i].bytes, before[i].bytes, KyGfxBakeVertex::kSize), 0) << i;
    EXPECT_EQ(bake.nodes[0].transform[3][0], 7.0f);
}

TEST(KyGfxBakeScene, RenamingMergesEqualTargetsAndUnmappedNamesBecomeEmpty) {
    KyJsonContainer scene = sceneOf({quadMesh("A", 0.0f, "Blue", "Red"), quadMesh("B", 1.0f, "Green", "Green")});
    KyGfxBakeScene bake;
    ASSERT_TRUE(bake.load(scene));
    std::set<std::string> names;
    bake.gatherMaterialNames(names);
    EXPECT_EQ(names, (std::set<std::string>{"Blue", "Green", "Red"}));
    // Green is left out on purpose, so its two triangles must turn up under the empty name.
    bake.renameMaterials({{"Blue", "Paint"}, {"Red", "Paint"}});
    ASSERT_EQ(bake.parts.size(), 2u);
    ASSERT_EQ(bake.parts.at("Paint").size(), 6u);
    // Blue's triangle first (map order), then Red's.
    expectVecNear(bake.parts.at("Paint")[1].getPosition(), KyVector3(1, 0, 0), 0.0f);
    // Index 4 is the second corner of Red's triangle 0, 2, 3, which is corner 2 at (1, 1).
    expectVecNear(bake.parts.at("Paint")[4].getPosition(), KyVector3(1, 1, 0), 0.0f);
    EXPECT_EQ(bake.parts.at("").size(), 6u);
}

TEST(KyGfxBakeScene, CountsStridesRangesAndIndicesAreCheckedAgainstTheData) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*spoil)(KyJsonContainer& mesh);
    };
    // Each case breaks one rule of a quad with 4 vertices of 24 bytes (96 in all) and 6 indices
    // (24 bytes). Five vertices would need 120 bytes, a stride of 28 would need 112, and a part of
    // one triangle starting at 4 would end at 7, past the 6 indices. The huge count doesn't fit in
    // 32 bits.
    const Case cases[] = {
        {"more vertices than the blob", [](KyJsonContainer& m) { m["NumVerts"].putValue(5); }},
        {"a stride past the blob", [](KyJsonContainer& m) { m["VertexSize"].putValue(28); }},
        {"a stride below the declared elements", [](KyJsonContainer& m) { m["VertexSize"].putValue(20); }},
        {"a negative vertex count", [](KyJsonContainer& m) { m["NumVerts"].putValue(-1); }},
        {"more indices than the blob", [](KyJsonContainer& m) { m["Indices"]["IndexCount"].putValue(7); }},
        {"an index blob longer than the count", [](KyJsonContainer& m) { m["Indices"]["IndexCount"].putValue(5); }},
        {"a part past the indices", [](KyJsonContainer& m) { m["Parts"][1]["StartIndex"].putValue(4); }},
        {"a huge triangle count", [](KyJsonContainer& m) { m["Parts"][0]["TriCount"].putValue(int64_t(1) << 40); }},
        {"a negative start", [](KyJsonContainer& m) { m["Parts"][0]["StartIndex"].putValue(-3); }},
        {"an index at the vertex count",
         [](KyJsonContainer& m) {
             // The last index is 4 where the highest valid one is 3.
             const uint32_t indices[] = {0, 1, 2, 0, 2, 4};
             m["Indices"]["Data"].putValue(indices, int(sizeof(indices)));
         }},
        {"indices without vertices", [](KyJsonContainer& m) { m.removeMember("Verts"); }},
    };
    {
        // The unspoiled mesh must load, so that each failure below comes from its one change.
        KyGfxBakeScene bake;
        EXPECT_TRUE(bake.load(sceneOf({quadMesh("A", 0, "R", "R")})));
    }
    for (const Case& c : cases) {
        KyJsonContainer scene = sceneOf({quadMesh("A", 0, "R", "R")});
        c.spoil(scene["Meshes"][0]);
        KyGfxBakeScene bake;
        EXPECT_FALSE(bake.load(scene)) << c.what;
        // The first load had no nodes and took the root geometry path; with this node added, the
        // same spoiled mesh is reached by name and must be refused there as well.
        scene["Nodes"].append()["MeshInstance"]["Mesh"].putValue("A");  // the same mesh through a node
        EXPECT_FALSE(bake.load(scene)) << c.what << " (node)";
    }
}
