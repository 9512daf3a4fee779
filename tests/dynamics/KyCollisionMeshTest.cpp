// Collision meshes: the builds and their limits, hard edges, the baked layout
// and its checks on load, and the contact-normal correction.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCollisionMesh.h"
#include "KyContactManager.h"
#include "KyDynamicsTestWorld.h"
#include "KyOptimizedBvh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Mesh = KyCollisionMesh;

// One triangle per call, corners as given.
void addTriangle(std::vector<KyVector3>& corners, KyVector3 a, KyVector3 b, KyVector3 c) {
    corners.push_back(a);
    corners.push_back(b);
    corners.push_back(c);
}

Mesh::KyMaterialLookup lookupBySurface(std::map<std::string, std::string> surfaces) {
    return [surfaces](const std::string& name) {
        Mesh::KyMaterialSettings s;
        auto it = surfaces.find(name);
        if (it != surfaces.end()) s.surfaceType = it->second;
        return s;
    };
}

// Two unit triangles sharing the edge (0,0,0)-(0,1,0): the first lies in the
// plane z = 0 over x >= 0, facing +Z; the second is folded about the shared
// edge by `foldDeg` (0 = flat, 90 = convex right angle, -90 = concave).
Mesh::KyScene foldScene(float foldDeg) {
    const float r = foldDeg * 3.14159265f / 180.0f;
    const KyVector3 far(-std::cos(r), 0.5f, -std::sin(r));
    std::vector<KyVector3> corners;
    addTriangle(corners, {0, 0, 0}, {1, 0.5f, 0}, {0, 1, 0});
    addTriangle(corners, {0, 1, 0}, far, {0, 0, 0});
    return {{"Fold", corners}};
}

std::vector<uint8_t> saved(const Mesh& mesh) {
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer;
    writer.setOutput(&bytes);
    mesh.save(writer);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool loadBytes(Mesh& mesh, const std::vector<uint8_t>& bytes) {
    KyBinaryDataReader reader(bytes.data(), int32_t(bytes.size()));
    return mesh.load(reader);
}

// A small mesh of two materials on a 4 x 4 grid, built for the layout tests.
Mesh::KyScene gridScene() {
    std::vector<KyVector3> a, b;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const float fx = float(x), fy = float(y);
            auto& out = (x + y) % 2 ? a : b;
            addTriangle(out, {fx, fy, 0}, {fx + 1, fy, 0}, {fx + 1, fy + 1, 0});
            addTriangle(out, {fx, fy, 0}, {fx + 1, fy + 1, 0}, {fx, fy + 1, 0});
        }
    return {{"Grass", a}, {"Stone", b}};
}

const char* kMeshSurfaces = R"([
  ["Name", "Friction", "R", "G", "B"],
  ["Default", 0.5, 10, 20, 30],
  ["Grass", 0.7, 0, 200, 0],
  ["Stone", 0.9, 128, 128, 128]
])";

const char* kReorderedSurfaces = R"([
  ["Name", "Friction", "R", "G", "B"],
  ["Stone", 0.9, 128, 128, 128],
  ["Default", 0.5, 10, 20, 30],
  ["Grass", 0.7, 0, 200, 0]
])";

}  // namespace

TEST(KyCollisionMesh, MaterialCountLimits) {
    for (int count : {0, 1, 31, 32}) {
        Mesh::KyScene scene;
        for (int m = 0; m < count; ++m) {
            std::vector<KyVector3> corners;
            const float x = float(m) * 2.0f;
            addTriangle(corners, {x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0});
            char name[16];
            std::snprintf(name, sizeof(name), "M%02d", m);
            scene[name] = corners;
        }
        Mesh mesh;
        const bool built = mesh.build(scene, {});
        EXPECT_EQ(built, count >= 1 && count <= 31) << count;
        EXPECT_EQ(mesh.getBvh() != nullptr, built) << count;
        if (count == 31) {
            ASSERT_EQ(mesh.getMaterials().size(), 31);
            // Name order; material k owns triangle k.
            EXPECT_EQ(mesh.getTriangleInfo()[30] & Mesh::kMaterialMask, 30);
            EXPECT_EQ(mesh.getMaterials()[30].firstIndex, 90);
            EXPECT_STREQ(mesh.getMaterials()[0].surfaceTypeName, "<none>");
        }
    }
}

TEST(KyCollisionMesh, DistinctVertexLimitAndMerging) {
    // Three fresh corners per triangle; `vertices` distinct positions in all,
    // each position used twice.
    auto scene = [](int vertices) {
        std::vector<KyVector3> corners;
        for (int t = 0; t * 3 < vertices; ++t) {
            const float x = float(t);
            addTriangle(corners, {x, 0, 0}, {x, 1, 0}, {x, 0, 1});
        }
        std::vector<KyVector3> twice = corners;
        twice.insert(twice.end(), corners.begin(), corners.end());
        return Mesh::KyScene{{"A", corners}, {"B", twice}};
    };
    Mesh mesh;
    ASSERT_TRUE(mesh.build(scene(65535), {}));
    EXPECT_EQ(mesh.getVertices().size(), 65535);
    EXPECT_EQ(mesh.getTriangleCount(), 3 * 21845);
    // 65,538 corners of distinct positions: the 65,537th fails the build.
    EXPECT_FALSE(mesh.build(scene(65538), {}));
    EXPECT_EQ(mesh.getBvh(), nullptr);
}

TEST(KyCollisionMesh, ZeroAreaTriangleFailsBothBuilds) {
    std::vector<KyVector3> corners;
    addTriangle(corners, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    addTriangle(corners, {5, 0, 0}, {6, 0, 0}, {7, 0, 0});  // collinear
    Mesh mesh;
    EXPECT_FALSE(mesh.build({{"A", corners}}, {}));

    const KyVector3 points[] = {{0, 0, 0}, {0, 0, 10}, {5, 0, 0}, {5, 0, 0}};  // second post of height 0
    const uint16_t indices[] = {0, 1, 2, 1, 3, 2};
    Mesh::KyArraysDesc desc;
    desc.vertices = points;
    desc.vertexCount = 4;
    desc.indices = indices;
    desc.indexCount = 6;
    EXPECT_FALSE(mesh.buildFromArrays(desc));
    desc.indexCount = 3;
    EXPECT_TRUE(mesh.buildFromArrays(desc));
    const uint16_t outOfRange[] = {0, 1, 4};
    desc.indices = outOfRange;
    EXPECT_FALSE(mesh.buildFromArrays(desc));
}

TEST(KyCollisionMesh, HardEdgesByFold) {
    struct Case {
        float fold;
        bool hard;
    } cases[] = {{0.0f, false}, {90.0f, true}, {-90.0f, false}, {-150.0f, false}, {30.0f, false}, {120.0f, true}};
    for (const Case& c : cases) {
        Mesh mesh;
        ASSERT_TRUE(mesh.build(foldScene(c.fold), {})) << c.fold;
        // The shared edge is 2->0 in both triangles (in opposite directions).
        EXPECT_EQ((mesh.getTriangleInfo()[0] & Mesh::kHardEdge20) != 0, c.hard) << c.fold;
        EXPECT_EQ((mesh.getTriangleInfo()[1] & Mesh::kHardEdge20) != 0, c.hard) << c.fold;
        // Open edges have no neighbour and are never hard.
        EXPECT_EQ(mesh.getTriangleInfo()[0] & (Mesh::kHardEdge01 | Mesh::kHardEdge12), 0) << c.fold;
    }
}

TEST(KyCollisionMesh, SaveLoadSaveKeepsEveryField) {
    KyDynamicsFixture fixture;
    fixture.dynamics->getContactManager()->readSurfaces(parseJson(kMeshSurfaces));
    Mesh mesh;
    ASSERT_TRUE(mesh.build(gridScene(), lookupBySurface({{"Grass", "Grass"}, {"Stone", "Stone"}})));
    EXPECT_EQ(mesh.getMaterials()[0].surfaceType, 1);
    EXPECT_EQ(mesh.getMaterials()[1].surfaceType, 2);
    const std::vector<uint8_t> first = saved(mesh);

    Mesh loaded;
    ASSERT_TRUE(loadBytes(loaded, first));
    EXPECT_EQ(saved(loaded), first);
    EXPECT_EQ(loaded.getBvh()->getCurrentNodeIndex(), mesh.getBvh()->getCurrentNodeIndex());

    // Under a reordered table the names are looked up again.
    fixture.dynamics->getContactManager()->readSurfaces(parseJson(kReorderedSurfaces));
    Mesh reordered;
    ASSERT_TRUE(loadBytes(reordered, first));
    EXPECT_EQ(reordered.getMaterials()[0].surfaceType, 2);  // Grass
    EXPECT_EQ(reordered.getMaterials()[1].surfaceType, 0);  // Stone
}

TEST(KyCollisionMesh, LoadRefusesBadData) {
    Mesh mesh;
    ASSERT_TRUE(mesh.build(gridScene(), {}));
    const std::vector<uint8_t> good = saved(mesh);
    const int vertices = mesh.getVertices().size();
    const int indices = mesh.getIndices().size();
    const size_t indexStart = 4 + size_t(vertices) * 16 + 4;
    const size_t infoStart = indexStart + size_t(indices) * 2 + 4;
    const size_t materialStart = infoStart + size_t(indices / 3) + 4;

    // Every truncation fails and reads nothing beyond the end.
    for (size_t size = 0; size < good.size(); ++size) {
        Mesh cut;
        std::vector<uint8_t> part(good.begin(), good.begin() + long(size));
        EXPECT_FALSE(loadBytes(cut, part)) << size;
        EXPECT_EQ(cut.getBvh(), nullptr);
    }

    struct Corruption {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const Corruption corruptions[] = {
        {"vertex count beyond the data", 0, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"index beyond the vertices", indexStart, {uint8_t(vertices), 0}},
        {"material number beyond the materials", infoStart, {5}},
        {"material range beyond the indices", materialStart + 40, {0xFF, 0xFF}},
        {"first index below zero", materialStart + 36, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Corruption& c : corruptions) {
        std::vector<uint8_t> bad = good;
        std::memcpy(&bad[c.offset], c.bytes.data(), c.bytes.size());
        Mesh broken;
        EXPECT_FALSE(loadBytes(broken, bad)) << c.what;
        EXPECT_EQ(broken.getTriangleCount(), 0) << c.what;
    }

    // A node whose escape index leaves the tree, and a leaf naming a triangle
    // the mesh does not have.
    const size_t bvhStart = materialStart + size_t(mesh.getMaterials().size()) * 44;
    const size_t quantisedLeaves = bvhStart + 48 + 4 + 4 + 1 + 8 + 8;
    const uint32_t leafCount = [&] {
        uint32_t n;
        std::memcpy(&n, &good[quantisedLeaves + 4], 4);
        return n;
    }();
    const size_t contiguous = quantisedLeaves + 8 + size_t(leafCount) * 16;
    for (int32_t value : {int32_t(-100000), int32_t(mesh.getTriangleCount()), int32_t(1 << 21)}) {
        std::vector<uint8_t> bad = good;
        std::memcpy(&bad[contiguous + 8 + 12], &value, 4);  // the root node
        Mesh broken;
        EXPECT_FALSE(loadBytes(broken, bad)) << value;
    }
}

TEST(KyCollisionMesh, ContactNormalNearHardEdges) {
    Mesh mesh;
    ASSERT_TRUE(mesh.build(foldScene(90.0f), {}));
    btCollisionObject object;
    const btVector3 face(0, 0, 1);
    const btVector3 along = btVector3(-1, 0, 1).normalized();  // between the two faces, on the face's side
    struct Case {
        btVector3 local;
        btVector3 normal;
        btVector3 expected;
    } cases[] = {
        {{0.005f, 0.5f, 0}, along, along},                 // near the hard edge: kept
        {{0.005f, 0.5f, 0}, {0.3f, 0, -1}, face},          // pointing below the face: face normal
        {{0.02f, 0.5f, 0}, along, face},                   // away from the edge: face normal
    };
    for (const Case& c : cases) {
        btManifoldPoint point;
        point.m_localPointB = c.local;
        point.m_normalWorldOnB = c.normal;
        mesh.adjustContactNormal(point, &object, 0);
        EXPECT_NEAR(point.m_normalWorldOnB.distance(c.expected), 0.0f, 1e-5f);
    }
    // A flat seam has no hard edge: always the face normal.
    ASSERT_TRUE(mesh.build(foldScene(0.0f), {}));
    btManifoldPoint point;
    point.m_localPointB = btVector3(0.001f, 0.5f, 0);
    point.m_normalWorldOnB = along;
    mesh.adjustContactNormal(point, &object, 0);
    EXPECT_NEAR(point.m_normalWorldOnB.distance(face), 0.0f, 1e-5f);
}
