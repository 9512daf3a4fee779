// The collision-mesh asset: a model scene baked through collision materials
// into the collision mesh, loaded back, refused when damaged, and used by
// triangle-mesh rigid bodies.
#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyBase64.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCollisionMaterialAsset.h"
#include "KyCollisionMesh.h"
#include "KyCollisionMeshAsset.h"
#include "KyDynamicsTestWorld.h"
#include "KyPosixFile.h"
#include "KyRigidBodyComponent.h"
#include "KyScopedComponent.h"
#include "KyTransformComponent.h"
#include "KyTransformEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {
using KyMeshTriangles = std::map<std::string, std::vector<KyVector3>>;

// A model scene document with one root mesh of positions and one part per
// material.
std::string collisionSceneJson(const KyMeshTriangles& parts) {
    // Corners are written out one by one with no shared vertices, which leaves the merging to the
    // bake. Two quads give 12 vertices and 12 indices.
    std::vector<float> verts;
    std::vector<uint32_t> indices;
    std::string partsJson;
    // The map iterates in name order, so "Left" becomes part 0 and "Right" part 1; tests rely on
    // this when they index materials.
    for (const auto& [material, corners] : parts) {
        if (!partsJson.empty()) partsJson += ",";
        // Written before the part's corners are appended, so the index count so far is where the
        // part starts: 0 for "Left", 6 for "Right", each with 6 / 3 = 2 triangles.
        partsJson += "{\"Material\": \"" + material + "\", \"StartIndex\": " + std::to_string(indices.size()) +
                     ", \"TriCount\": " + std::to_string(corners.size() / 3) + "}";
        for (const KyVector3& c : corners) {
            // Taken before the insert, so it is the number of the vertex about to be added.
            indices.push_back(uint32_t(verts.size() / 3));
            verts.insert(verts.end(), {c.x, c.y, c.z});
        }
    }
    std::string v, i;
    // The encoder takes bytes; a float and an index are 4 bytes each. Three floats make up the
    // vertex size of 12 below.
    KyBase64::encode(verts.data(), int32_t(verts.size() * 4), v);
    KyBase64::encode(indices.data(), int32_t(indices.size() * 4), i);
    return "{\"KyGfxScene\": {\"Meshes\": [{\"Name\": \"Ground\", \"VertexDeclaration\": [\"Position\"], "
           "\"NumVerts\": " + std::to_string(verts.size() / 3) +
           ", \"VertexSize\": 12, \"Verts\": {\"Data\": {\"Base64\": \"" + v +
           "\"}}, \"Indices\": {\"Data\": {\"Base64\": \"" + i + "\"}, \"IndexCount\": " +
           std::to_string(indices.size()) + "}, \"Parts\": [" + partsJson + "]}]}}";
}

// Two quads side by side along X: "Left" from x -10 to 0, "Right" from 0 to 10.
KyMeshTriangles collisionTwoQuads() {
    auto quad = [](float x0, float x1) {
        // Both triangles run counter-clockwise seen from above, so their normals point along +z.
        return std::vector<KyVector3>{{x0, -10, 0}, {x1, -10, 0}, {x1, 10, 0}, {x0, -10, 0}, {x1, 10, 0}, {x0, 10, 0}};
    };
    return {{"Left", quad(-10, 0)}, {"Right", quad(0, 10)}};
}

// The bake of a mesh refers to collision materials by name, so both asset types have to be
// registered.
void registerCollisionTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyCollisionMeshAsset", &KyCollisionMeshAsset::create, &KyCollisionMeshAsset::schema,
                    &KyCollisionMeshAsset::bake, KyCollisionMeshAsset::kVersion, true);
    f->registerType("KyCollisionMaterialAsset", &KyCollisionMaterialAsset::create, &KyCollisionMaterialAsset::schema,
                    &KyCollisionMaterialAsset::bake, KyCollisionMaterialAsset::kVersion, true);
}

// Builds a small package in a temporary directory, with a scene, its asset lists and a factory
// over them. Baking is called directly, so a test can inspect the output bytes and the
// dependencies.
class KyCollisionMeshAssetTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing X characters in place, so this has to be a writable
        // array, not a pointer to a literal.
        char pattern[] = "/tmp/kycollmeshXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        m_file.create();
        m_file->init(m_root, "");
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyCollisionMeshAsset": "Data/AssetLists/CollisionMeshes.json",
            "KyCollisionMaterialAsset": "Data/AssetLists/CollisionMaterials.json"})");
        // "Left" and "Right" are material names from the scene, and their values name collision
        // materials. The entries cover separate targets, one shared target, a mirrored scene, no
        // mapping, and a scene file that does not exist.
        write("Data/AssetLists/CollisionMeshes.json", R"({
            "Ground": {"File": "Data/Models/Ground.json", "Left": "Rock", "Right": "Wood"},
            "Same": {"File": "Data/Models/Ground.json", "Left": "Rock", "Right": "Rock"},
            "Flipped": {"File": "Data/Models/Ground.json", "FlipX": true, "Left": "Rock", "Right": "Wood"},
            "Unmapped": {"File": "Data/Models/Ground.json"},
            "Missing": {"File": "Data/Models/Nothing.json"}})");
        // Each material leaves out some properties, so the tests see defaults too: "Wood" has
        // neither a surface type nor a threshold.
        write("Data/AssetLists/CollisionMaterials.json", R"({
            "Rock": {"Surface Type": "Rock", "Corona Collision": true, "Hard Edge Threshold": 45},
            "Wood": {"Receive Shadows": true}})");
        write("Data/Models/Ground.json", collisionSceneJson(collisionTwoQuads()));
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerCollisionTypes, "Full"));
    }
    void TearDown() override {
        // Reverse of the set-up order: the factory goes before the file component, and the
        // directory is deleted last.
        m_factory.reset();
        m_file.reset();
        std::filesystem::remove_all(m_root);
    }
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << text;
    }
    bool bake(const char* name, KyAssetBakeParams& params) {
        const KyJsonContainer& data =
            m_factory->getSourceDB()->getAssetData("", "Full", "", "KyCollisionMeshAsset", name);
        return KyCollisionMeshAsset::bake(data, params);
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyAssetFactory> m_factory;
};
}  // namespace

TEST_F(KyCollisionMeshAssetTest, MaterialsMapThroughCollisionMaterials) {
    KyAssetBakeParams params("", "Full", "");
    ASSERT_TRUE(bake("Ground", params));
    // The materials used are recorded as dependencies, in part order.
    ASSERT_EQ(params.dependencies.getAssets().size(), 2u);
    EXPECT_EQ(params.dependencies.getAssets()[0].name, "Rock");
    EXPECT_EQ(params.dependencies.getAssets()[1].name, "Wood");

    KyCollisionMeshAsset asset;
    KyBinaryDataReader reader(params.output.data(), params.output.size());
    ASSERT_TRUE(asset.load(reader));
    const KyCollisionMesh* mesh = asset.getCollisionMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTriangleCount(), 4);
    // Each quad has four distinct corners. The two at x = 0 belong to both, so 4 + 4 - 2 = 6
    // remain of the 12 written.
    EXPECT_EQ(mesh->getVertices().size(), 6) << "the shared edge is merged";
    ASSERT_EQ(mesh->getMaterials().size(), 2);
    const KyCollisionMesh::KyMaterial& rock = mesh->getMaterials()[0];
    EXPECT_STREQ(rock.surfaceTypeName, "Rock");
    EXPECT_EQ(rock.flags, KyCollisionMesh::kCoronaCollision);
    const KyCollisionMesh::KyMaterial& wood = mesh->getMaterials()[1];
    EXPECT_STREQ(wood.surfaceTypeName, "<none>") << "a missing surface type";
    EXPECT_EQ(wood.flags, KyCollisionMesh::kReceiveShadows);
    // The threshold is stored as a cosine: cos 60° = 0.5.
    EXPECT_NEAR(wood.hardEdgeCos, 0.5f, 1e-3f) << "default 60 degrees";

    // Two materials on one collision material: one dependency.
    KyAssetBakeParams same("", "Full", "");
    ASSERT_TRUE(bake("Same", same));
    // A material used by two parts is listed once.
    EXPECT_EQ(same.dependencies.getAssets().size(), 1u);
    // No collision materials at all: the defaults, no dependencies.
    KyAssetBakeParams unmapped("", "Full", "");
    ASSERT_TRUE(bake("Unmapped", unmapped));
    EXPECT_TRUE(unmapped.dependencies.getAssets().empty());
    KyAssetBakeParams missing("", "Full", "");
    EXPECT_FALSE(bake("Missing", missing));
}

TEST_F(KyCollisionMeshAssetTest, FlipXMirrorsTheScene) {
    KyAssetBakeParams plain("", "Full", ""), flipped("", "Full", "");
    ASSERT_TRUE(bake("Ground", plain));
    ASSERT_TRUE(bake("Flipped", flipped));
    KyCollisionMeshAsset a, b;
    KyBinaryDataReader ra(plain.output.data(), plain.output.size());
    KyBinaryDataReader rb(flipped.output.data(), flipped.output.size());
    ASSERT_TRUE(a.load(ra));
    ASSERT_TRUE(b.load(rb));
    // "Left" (material 0, surface Rock) lies at negative x unflipped, at positive x flipped.
    auto firstCornerX = [](const KyCollisionMesh& m) {
        return m.getVertices()[m.getIndices()[m.getMaterials()[0].firstIndex]].x +
               m.getVertices()[m.getIndices()[m.getMaterials()[0].firstIndex + 1]].x +
               m.getVertices()[m.getIndices()[m.getMaterials()[0].firstIndex + 2]].x;
    };
    EXPECT_LT(firstCornerX(*a.getCollisionMesh()), 0.0f);
    EXPECT_GT(firstCornerX(*b.getCollisionMesh()), 0.0f);
    // Mirroring x alone would reverse the winding and turn the normals to -1, so this shows that
    // the bake also swaps the corner order.
    for (int t = 0; t < b.getCollisionMesh()->getTriangleCount(); ++t)
        EXPECT_NEAR(b.getCollisionMesh()->getTriangleNormal(t).z, 1.0f, 1e-5f) << "still facing up";
}

TEST_F(KyCollisionMeshAssetTest, DamagedDataFailsTheAssetAndUnloadFreesTheMesh) {
    KyAssetBakeParams params("", "Full", "");
    ASSERT_TRUE(bake("Ground", params));
    // Nothing at all, only the first four bytes, half the data, and all but the last byte. Each
    // must fail without leaving a partly loaded mesh behind.
    for (int32_t cut : {0, 4, params.output.size() / 2, params.output.size() - 1}) {
        KyCollisionMeshAsset asset;
        KyBinaryDataReader reader(params.output.data(), cut);
        EXPECT_FALSE(asset.load(reader)) << cut;
        EXPECT_EQ(asset.getCollisionMesh(), nullptr) << cut;
    }
    KyCollisionMeshAsset asset;
    KyBinaryDataReader reader(params.output.data(), params.output.size());
    ASSERT_TRUE(asset.load(reader));
    asset.unload();
    EXPECT_EQ(asset.getCollisionMesh(), nullptr);
    asset.unload();  // twice is harmless
}

TEST_F(KyCollisionMeshAssetTest, TriangleMeshBodyTakesTheMeshAndOnlyMatchingShades) {
    // Declared first so that the dynamics world outlives the entity, the component and the test
    // bodies.
    KyDynamicsFixture fixture;
    KyTransformEntity entity;
    KyRigidBodyComponent component(&entity);
    component.getProperties().loadJson(
        parseJson(R"({"Collision Type": "triangle mesh", "Collision Mesh Asset": "Ground"})"));
    // Loading the properties already resolves the asset; no body has been created yet.
    ASSERT_NE(component.getMeshAsset(), nullptr);
    ASSERT_NE(component.getMeshAsset()->getCollisionMesh(), nullptr);
    const int vertices = component.getMeshAsset()->getCollisionMesh()->getVertices().size();

    // One value short: 5 shades for 6 vertices. They cannot be matched to vertices, so the body
    // gets none.
    component.setShadeValues(std::vector<uint8_t>(size_t(vertices - 1), 128));
    component.createRigidBody();
    ASSERT_NE(component.getBody(), nullptr);
    EXPECT_EQ(component.getShape()->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
    EXPECT_EQ(component.getShape()->getUserPointer(), component.getMeshAsset()->getCollisionMesh());
    EXPECT_EQ(component.getBody()->shadeValues, nullptr) << "an outdated bake";

    component.setShadeValues(std::vector<uint8_t>(size_t(vertices), 128));
    // Shades are attached when the body is created, so new values need a new body.
    component.createRigidBody();
    // The body points into the component's own array instead of a copy, so that array must stay in
    // place while the body uses it.
    EXPECT_EQ(component.getBody()->shadeValues, component.getShadeValues().data());

    // A box dropped on the mesh comes to rest on it.
    component.setCollisionGroup(kKyCollisionStaticProp);
    component.setCollisionMask(0xFFFE);
    component.addToWorld();
    KyTestBodies bodies(*fixture.dynamics);
    // The box has half extents of 0.5 and starts at z = 2 above the middle of the right quad, so
    // at rest its centre is at z = 0.5.
    KyRigidBody* crate = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(5, 0, 2), 1.0f);
    runFrames(*fixture.dynamics, 60, 1.0f / 30.0f);
    EXPECT_NEAR(crate->getWorldTransform().getOrigin().z(), 0.5f, 0.05f) << "rests on the mesh";
    // Taken out of the world before createRigidBody replaces the body below.
    component.removeFromWorld();

    // Convex hull over the same mesh.
    component.collisionType = KyRigidBodyComponent::kConvexHull;
    component.createRigidBody();
    ASSERT_NE(component.getBody(), nullptr);
    EXPECT_EQ(component.getShape()->getShapeType(), CONVEX_TRIANGLEMESH_SHAPE_PROXYTYPE);
}

TEST_F(KyCollisionMeshAssetTest, TriangleMeshBodyBakesOneShadePerVertexAndTheBodyTakesThemBack) {
    KyDynamicsFixture fixture;
    KyTransformEntity entity;
    KyRigidBodyComponent component(&entity);
    component.getProperties().loadJson(
        parseJson(R"({"Collision Type": "triangle mesh", "Collision Mesh Asset": "Ground"})"));
    ASSERT_NE(component.getMeshAsset(), nullptr);
    const int vertices = component.getMeshAsset()->getCollisionMesh()->getVertices().size();

    // Nothing in the level hides a sun: every vertex is fully lit.
    KyArray<uint8_t> out;
    KyBinaryDataWriter writer(&out);
    ASSERT_TRUE(component.onBake(writer));
    // The layout is a 4-byte count followed by one byte per vertex: 4 + 6 = 10 bytes here.
    ASSERT_EQ(out.size(), 4 + vertices);
    uint32_t count = 0;
    std::memcpy(&count, out.data(), 4);
    EXPECT_EQ(count, uint32_t(vertices));
    EXPECT_TRUE(std::all_of(out.data() + 4, out.data() + out.size(), [](uint8_t s) { return s == 255; }));

    // Drops the baked values first, so the shades checked at the end can only come from the
    // reader.
    component.onClearBaked();
    KyBinaryDataReader reader(out.data(), out.size());
    component.onLoadBaked(reader);
    // Created after the load, because the body picks up the shades at creation; the count in the
    // data matches the mesh, so it takes them.
    component.createRigidBody();
    ASSERT_NE(component.getBody(), nullptr);
    EXPECT_EQ(component.getBody()->shadeValues, component.getShadeValues().data());
}
