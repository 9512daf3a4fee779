// The fluids mesh bake (welding, closed-mesh test, area and volume, refused
// documents), the checked loader, and the asset through the factory with
// its baked-asset cache.
#include "KyAssetFactory.h"
#include "KyBinaryDataWriter.h"
#include "KyExpectVecNear.h"
#include "KyFluidsFakes.h"
#include "KyFluidsMeshAsset.h"
#include "KyFluidsObject.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace {
// Built from the source directory given at compile time, so the tests do not depend on the
// directory they are started from.
const std::string kTinyHullPath = std::string(KY_SOURCE_DIR) + "/data/Data/Models/TinyHull.json";
const std::string kTetrahedronPath = std::string(KY_SOURCE_DIR) + "/tests/data/models/Tetrahedron.json";

// Every triangle's three edges join its own corners, and each edge is used by
// exactly two triangles.
void expectClosedTopology(const KyFluidsMeshAsset& mesh) {
    // One counter per edge, raised once for each triangle side that refers to it.
    std::vector<int> uses(size_t(mesh.edges.size()), 0);
    for (const KyFluidsMeshTri& t : mesh.tris) {
        const uint32_t v[3] = {t.vert0, t.vert1, t.vert2};
        const uint32_t e[3] = {t.edge0, t.edge1, t.edge2};
        // Edge i belongs to the side from corner i to the next one, so edge2 joins vert2 back to
        // vert0 through the modulo.
        for (int i = 0; i < 3; ++i) {
            const KyFluidsMeshEdge& edge = mesh.edges[int32_t(e[i])];
            // Both pairs are put in ascending order before comparing, because an edge is stored
            // once in one direction while its two triangles may run along it in opposite
            // directions.
            EXPECT_EQ(std::minmax(edge.vert0, edge.vert1), std::minmax(v[i], v[(i + 1) % 3]));
            ++uses[e[i]];
        }
        EXPECT_NEAR(t.normal.xyz().length(), 1.0f, 1e-6f);
    }
    // A count of 1 would be an open border and 3 or more a place where several surfaces meet.
    // Neither encloses a volume.
    for (int u : uses) EXPECT_EQ(u, 2);
}
}  // namespace

// The hull measures 2 × 4 × 1 m, giving volume 8 and area 2 × (8 + 4 + 2) = 28. Its 18 edges are
// the 12 of the box and one diagonal on each of the 6 faces, and 8 vertices mean that the corners
// shared by the 12 triangles were merged.
TEST(KyFluidsMeshAsset, TinyHullWeldsToAClosedBoxOfEightCubicMetres) {
    KyFluidsMeshAsset mesh;
    ASSERT_TRUE(kyBakeFluidsMeshFile(kTinyHullPath, mesh));
    EXPECT_EQ(mesh.verts.size(), 8);
    EXPECT_EQ(mesh.edges.size(), 18);
    EXPECT_EQ(mesh.tris.size(), 12);
    EXPECT_FLOAT_EQ(mesh.volume, 8.0f);
    EXPECT_FLOAT_EQ(mesh.totalArea, 28.0f);
    expectVecNear(mesh.bounds.min, KyVector3(-1, -2, -0.5f), 0.0f);
    expectVecNear(mesh.bounds.max, KyVector3(1, 2, 0.5f), 0.0f);
    expectClosedTopology(mesh);
    // The first face (+x) keeps its source winding, normal and centre.
    const KyFluidsMeshTri& t = mesh.tris[0];
    expectVecNear(t.normal.xyz(), KyVector3(1, 0, 0), 0.0f);
    // The centre is the mean of the three corners: y is (-2 + 2 + 2) / 3 = 2/3 and z is (-0.5 -
    // 0.5 + 0.5) / 3 = -1/6.
    expectVecNear(t.center.xyz(), KyVector3(1, 2.0f / 3.0f, -1.0f / 6.0f), 1e-6f);
    // Half of the 4 × 1 m side.
    EXPECT_FLOAT_EQ(t.area, 2.0f);
    expectVecNear(mesh.verts[int32_t(t.vert1)].xyz(), KyVector3(1, 2, -0.5f), 0.0f);
}

TEST(KyFluidsMeshAsset, TetrahedronHasFourVerticesSixEdgesAndItsTrueVolume) {
    KyFluidsMeshAsset mesh;
    ASSERT_TRUE(kyBakeFluidsMeshFile(kTetrahedronPath, mesh));
    EXPECT_EQ(mesh.verts.size(), 4);
    EXPECT_EQ(mesh.edges.size(), 6);
    EXPECT_EQ(mesh.tris.size(), 4);
    // A tetrahedron with three edges at right angles in one corner has a sixth of their product as
    // volume, here 9 / 6 = 1.5.
    EXPECT_NEAR(mesh.volume, 2.0f * 3.0f * 1.5f / 6.0f, 1e-5f);
    expectClosedTopology(mesh);
}

TEST(KyFluidsMeshAsset, OpenDegenerateOrMissingGeometryFailsTheBake) {
    // The corners of a unit square in the z = 0 plane. The triangles abc and acd cover it and
    // share only the diagonal ac, so its four sides stay open.
    const KyVector3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
    std::vector<KyVector3> flippedBox = kyFluidsBoxTriangles({0, 0, 0}, {1, 1, 1});
    flippedBox.push_back(a);  // a thirteenth triangle on three edges already closed
    flippedBox.push_back(b);
    flippedBox.push_back(c);
    std::vector<KyVector3> nanBox = kyFluidsBoxTriangles({0, 0, 0}, {1, 1, 1});
    // One bad coordinate in one corner must be enough. NaN is not even equal to itself, so welding
    // by comparing positions cannot be relied on to handle it.
    nanBox[0].x = std::nanf("");
    const struct {
        const char* what;
        KyJsonContainer doc;
    } cases[] = {
        {"an open quad", kyFluidsSourceDocument({a, b, c, a, c, d})},
        {"a triangle with two equal corners", kyFluidsSourceDocument({a, b, b})},
        {"an edge shared by three triangles", kyFluidsSourceDocument(flippedBox)},
        {"a position that is not a number", kyFluidsSourceDocument(nanBox)},
        {"no triangle", kyFluidsSourceDocument({})},
        {"no KyGfxScene", KyJsonContainer()},
    };
    for (const auto& c : cases) {
        // New parameters for each case, so the empty output checked below cannot be confused with
        // an earlier result. A refused bake must not leave half a mesh behind.
        KyAssetBakeParams params("Steam", "", "");
        EXPECT_FALSE(KyFluidsMeshAsset::bakeDocument(c.doc, params)) << c.what;
        EXPECT_EQ(params.output.size(), 0) << c.what;
    }
    // Opposite windings of one edge are one edge: the box still closes.
    KyFluidsMeshAsset mesh;
    ASSERT_TRUE(kyBakeFluidsMesh(kyFluidsSourceDocument(kyFluidsBoxTriangles({0, 0, 0}, {1, 2, 3})), mesh));
    EXPECT_EQ(mesh.edges.size(), 18);
    EXPECT_FLOAT_EQ(mesh.volume, 6.0f);
}

TEST(KyFluidsMeshAsset, LoaderRefusesTruncatedDataAndIndicesOutsideItsArrays) {
    KyAssetBakeParams params("Steam", "", "");
    KyJsonContainer doc;
    ASSERT_TRUE(kyReadJsonFile(kTetrahedronPath, doc));
    ASSERT_TRUE(KyFluidsMeshAsset::bakeDocument(doc, params));
    // A copy of the valid bytes, from which each case makes its own damaged version.
    const std::vector<uint8_t> good(params.output.begin(), params.output.end());
    // Offsets: 4 + 4 × 16 vertices, 4 + 6 × 8 edges, then the triangles.
    const size_t edges = 4 + 4 * 16, tris = edges + 4 + 6 * 8;
    struct Case {
        const char* what;
        size_t offset;  // where to write `value`; SIZE_MAX: cut the data to `value` bytes
        uint32_t value;
    };
    // The huge counts also test the size arithmetic: 0x40000000 × 16 bytes is 2^34, which is 0 in
    // 32 bits and would pass a careless length check. The bad indices are past the end of arrays
    // with 4 vertices and 6 edges, so 4 and 6 are the first invalid values. The corner is
    // overwritten at byte 8 of the first triangle and its first edge at byte 12.
    const Case cases[] = {
        {"cut inside the triangles", SIZE_MAX, uint32_t(tris + 30)},
        {"cut before the volume", SIZE_MAX, uint32_t(good.size() - 2)},
        {"a huge vertex count", 0, 0x40000000u},
        {"a huge edge count", edges, 0x7fffffffu},
        {"an edge past the vertices", edges + 4, 4},
        {"a triangle corner past the vertices", tris + 4 + 8, 9},
        {"a triangle edge past the edges", tris + 4 + 12, 6},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.offset == SIZE_MAX)
            bytes.resize(c.value);
        else
            std::memcpy(bytes.data() + c.offset, &c.value, 4);
        KyFluidsMeshAsset mesh;
        KyBinaryDataReader reader(bytes.data(), int32_t(bytes.size()));
        EXPECT_FALSE(mesh.load(reader)) << c.what;
        // Arrays read before the error was met must be emptied again, so a refused load looks the
        // same as a mesh that was never filled.
        EXPECT_EQ(mesh.verts.size() + mesh.edges.size() + mesh.tris.size(), 0) << c.what;
        EXPECT_TRUE(mesh.bounds.isEmpty()) << c.what;
    }
    // The undamaged bytes must load, otherwise the refusals above would prove nothing. Unloading
    // then has to reach the same empty state.
    KyFluidsMeshAsset mesh;
    KyBinaryDataReader reader(good.data(), int32_t(good.size()));
    ASSERT_TRUE(mesh.load(reader));
    mesh.unload();
    EXPECT_TRUE(mesh.bounds.isEmpty());
    EXPECT_EQ(mesh.verts.size() + mesh.edges.size() + mesh.tris.size(), 0);
    EXPECT_EQ(mesh.totalArea, 0.0f);
}

class KyFluidsMeshFactoryTest : public testing::Test {
protected:
    // Static, because the factory's init takes it as a plain function pointer.
    static void registerFluidsAssetTypes() {
        KyAssetFactory::instance()->registerType("KyFluidsMeshAsset", &KyFluidsMeshAsset::create,
                                                 &KyFluidsMeshAsset::schema, &KyFluidsMeshAsset::bake,
                                                 KyFluidsMeshAsset::kVersion, true);
    }
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // modifiable array.
        char pattern[] = "/tmp/kyfluidsmeshXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        std::filesystem::create_directories(m_root + "Data/Models");
        std::filesystem::copy_file(kTinyHullPath, m_root + "Data/Models/TinyHull.json");
        write("Data/Models/Open.json", "{\"KyGfxScene\": {\"Meshes\": []}}");
        // The lookup is a chain: GameInfo.json names the list of asset types, that names the list
        // of fluids meshes, and that gives the model file of each mesh. All of it is written
        // before the factory is initialised.
        write("GameInfo.json", R"js({"Package": {"Assets": "Data/AssetLists/Assets.json"}})js");
        write("Data/AssetLists/Assets.json", R"js({"KyFluidsMeshAsset": "Data/AssetLists/FluidsMeshes.json"})js");
        write("Data/AssetLists/FluidsMeshes.json", R"js({"TinyHull": {"File": "Data/Models/TinyHull.json"},
                                                         "Open": {"File": "Data/Models/Open.json"}})js");
        // The file component is created before the factory and released after it in TearDown, so
        // it is there for the factory's whole life. The folder itself is deleted last.
        m_file.create();
        m_file->init(m_root, "");
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerFluidsAssetTypes, "Full"));
    }
    void TearDown() override {
        m_factory.reset();
        m_file.reset();
        std::filesystem::remove_all(m_root);
    }
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read at once.
        std::ofstream(m_root + path, std::ios::binary) << text;
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyAssetFactory> m_factory;
};

TEST_F(KyFluidsMeshFactoryTest, BakedOnACacheMissAndTakenByTheFluidsObjectByName) {
    KyFluidsObject object;
    object.setFluidsMesh("TinyHull");
    ASSERT_NE(object.getFluidsMesh(), nullptr);
    EXPECT_EQ(object.getFluidsMesh()->verts.size(), 8);
    EXPECT_FLOAT_EQ(object.getFluidsMesh()->volume, 8.0f);
    // The object holds one water vertex per mesh vertex and one crossing per mesh edge, so both
    // arrays must be resized whenever the mesh changes.
    EXPECT_EQ(object.waterVerts.size(), 8);
    EXPECT_EQ(object.edgeCrossings.size(), 18);
    // The temporary folder is new for each test, so whatever is in BakedAssets was written by this
    // run's bake.
    EXPECT_TRUE(std::filesystem::exists(m_root + "BakedAssets") &&
                !std::filesystem::is_empty(m_root + "BakedAssets"));

    KyJsonContainer schema;
    KyFluidsMeshAsset::schema(KyJsonContainer(), schema);
    EXPECT_EQ(schema["DefaultPath"].asString(), "Models");
    EXPECT_EQ(schema["Properties"][0]["Name"].asString(), "File");

    // An unknown name leaves the object without a mesh; the per-step calls do nothing.
    object.setFluidsMesh("NoSuchHull");
    EXPECT_EQ(object.getFluidsMesh(), nullptr);
    // The arrays go together with the mesh, so no results of the previous hull remain.
    EXPECT_EQ(object.waterVerts.size(), 0);
    object.updateWaterData(KyMatrix::kIdentity);
    EXPECT_FALSE(object.anySubmerged);

    // A hull the bake refuses loads as an empty mesh and floats on nothing.
    object.setFluidsMesh("Open");
    // Unlike an unknown name, a listed mesh whose bake fails gives a non-null pointer. A check for
    // null alone does not tell whether there is a usable hull.
    ASSERT_NE(object.getFluidsMesh(), nullptr);
    EXPECT_EQ(object.getFluidsMesh()->tris.size(), 0);
}
