// Model bakes: the part builder's conversions, welding and 16-bit limits,
// and the tiny hull baked from the sample content and loaded on the
// recording device.
#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyGfxScenePartBuilder.h"
#include "KyGfxStaticScene.h"
#include "KyMaterialAsset.h"
#include "KyMeshVertexDeclaration.h"
#include "KyNullGfx.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyStaticModelAsset.h"
#include "KyVertexBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {
using Type = KyGfxVertexElementType;
using Usage = KyGfxVertexUsage;

// Packs the floats from byte 0 in 4-byte steps, so their order must match the source declaration.
// Bytes past the last float keep what KyGfxBakeVertex starts with. The welding test relies on that
// being the same each time, since its two bakeVertex({1, 0, 0}) must compare equal.
KyGfxBakeVertex bakeVertex(std::initializer_list<float> floats) {
    KyGfxBakeVertex v;
    int i = 0;
    for (float f : floats) std::memcpy(v.bytes + 4 * i++, &f, 4);
    return v;
}

// 65520 lies halfway between the largest finite half, 65504, and 65536, so it becomes 0x7c00, the
// infinity pattern. 1e-8 is under half of the smallest subnormal (about 6e-8) and becomes 0.
// Negative zero loses its sign: 0 is expected, not 0x8000.
TEST(KyGfxScenePartBuilder, FloatToHalfRoundsAwayFromZeroAndSaturates) {
    const struct {
        float in;
        uint16_t out;
    } cases[] = {{1.0f, 0x3c00}, {65520.0f, 0x7c00}, {1e-8f, 0}, {-0.0f, 0}, {-2.0f, 0xc000}, {0.5f, 0x3800}};
    for (const auto& c : cases) EXPECT_EQ(KyGfxScenePartBuilder::floatToHalf(c.in), c.out) << c.in;
}

TEST(KyGfxScenePartBuilder, ConversionsClampAndRound) {
    KyVertexDeclarationParams source, dest;
    // Four Float3 elements put position at byte 0, normal at 12, colour at 24 and weights at 36,
    // which are the twelve floats of v below.
    source.addElement(0, Type::Float3, Usage::Position, 0);
    source.addElement(0, Type::Float3, Usage::Normal, 0);
    source.addElement(0, Type::Float3, Usage::Color, 0);
    source.addElement(0, Type::Float3, Usage::BlendWeight, 0);
    // Packed offsets are position 0, normal 12, colour 16, weights 20 and texture coordinates 24
    // to 31, which fills the 32 bytes of out exactly.
    dest.addElement(0, Type::Float3, Usage::Position, 0);
    dest.addElement(0, Type::Byte4N, Usage::Normal, 0);
    dest.addElement(0, Type::UByte4N, Usage::Color, 0);
    dest.addElement(0, Type::UByte4N, Usage::BlendWeight, 0);
    dest.addElement(0, Type::Float2, Usage::TexCoord, 0);  // absent in the source: zeros
    const KyGfxBakeVertex v = bakeVertex({1, 2, 3, -1, 0.25f, 2, 1.5f, 0.5f, -1, 0.5f, 0.3f, 0.2f});
    uint8_t out[32];
    // A non-zero fill shows that the zeros expected for the missing texture coordinates were
    // really written.
    std::memset(out, 0xee, sizeof out);
    KyGfxScenePartBuilder::convertVertex(v, source, dest, out);
    // -1 maps to -127, not -128, so the signed range stays symmetric; the 2 in the third component
    // clamps to 1 and gives 127.
    EXPECT_EQ(int8_t(out[12]), -127);
    EXPECT_EQ(int8_t(out[13]), 32);  // 0.25 x 127 = 31.75
    EXPECT_EQ(int8_t(out[14]), 127);
    EXPECT_EQ(out[16], 255) << "a colour of 1.5 saturates";
    EXPECT_EQ(out[17], 128) << "0.5 x 255 rounds half away from zero";
    EXPECT_EQ(out[18], 0);
    // Rounded one by one, 0.5, 0.3 and 0.2 give 128, 77 and 51, which add up to 256. The largest
    // gives up one, so the stored weights sum to exactly 255.
    EXPECT_EQ(out[20], 127) << "the largest weight absorbs the rounding";
    EXPECT_EQ(out[21], 77);
    EXPECT_EQ(out[22], 51);
    for (int i = 24; i < 32; ++i) EXPECT_EQ(out[i], 0) << i;

    KyVertexDeclarationParams wide;
    wide.addElement(0, Type::Float3, Usage::Position, 0);
    wide.addElement(0, Type::Short4N, Usage::Normal, 0);
    KyGfxScenePartBuilder::convertVertex(v, source, wide, out);
    int16_t n[4];
    std::memcpy(n, out + 12, 8);
    EXPECT_EQ(n[0], -32767);
    // A Float3 source has no fourth component, so the last short must come out as 0.
    EXPECT_EQ(n[3], 0);
}

// Bake state for two parts, A and B, that both map to mesh 0 but to materials 0 and 1. Source
// vertices carry position and normal (24 bytes) while the mesh stores position alone (12 bytes),
// so data dropped from the mesh can still affect welding.
struct PartFixture {
    PartFixture() {
        state.source.addElement(0, Type::Float3, Usage::Position, 0);
        state.source.addElement(0, Type::Float3, Usage::Normal, 0);
        KyGfxSceneBakeMesh mesh;
        mesh.layout.addElement(0, Type::Float3, Usage::Position, 0);
        mesh.stride = 12;
        state.meshes.push_back(mesh);
        state.meshOf = {{"A", 0}, {"B", 0}};
        state.materialOf = {{"A", 0}, {"B", 1}};
    }
    KyGfxSceneBakeState state;
    KyArray<uint8_t> bytes;
    // Takes the address of bytes, so bytes has to be declared first to be constructed before the
    // writer.
    KyBinaryDataWriter writer{&bytes};
};

// Part records are 48 bytes long, twelve 4-byte fields. The tests here use field 1 as material
// index, 2 as first index and 3 as triangle count. memcpy avoids assuming that the byte array is
// aligned for uint32_t.
uint32_t recordField(const KyArray<uint8_t>& bytes, int record, int field) {
    uint32_t v;
    std::memcpy(&v, bytes.begin() + record * 48 + field * 4, 4);
    return v;
}

TEST(KyGfxScenePartBuilder, TwoMaterialsOfOneLayoutShareTheMesh) {
    PartFixture f;
    // Welding compares source vertices: equal positions with different
    // normals stay two vertices although the mesh keeps only positions.
    const KyGfxBakeTriangles a = {bakeVertex({0, 0, 0, 0, 0, 1}), bakeVertex({1, 0, 0}), bakeVertex({0, 0, 0, 0, 0, 1}),
                                  bakeVertex({1, 0, 0}), bakeVertex({0, 1, 0}), bakeVertex({0, 0, 0, 1, 0, 0})};
    const KyGfxBakeTriangles b = {bakeVertex({5, 0, 0}), bakeVertex({6, 0, 0}), bakeVertex({5, 1, 0})};
    ASSERT_TRUE(KyGfxScenePartBuilder::bakePart("A", a, f.state, f.writer));
    ASSERT_TRUE(KyGfxScenePartBuilder::bakePart("B", b, f.state, f.writer));
    ASSERT_EQ(f.bytes.size(), 96);
    EXPECT_EQ(recordField(f.bytes, 1, 1), 1u) << "material index";
    // A has two triangles, so B's range starts at index 6 of the shared index list.
    EXPECT_EQ(recordField(f.bytes, 1, 2), 0u + 3 * recordField(f.bytes, 0, 3)) << "second start";
    const std::vector<uint16_t> expected = {0, 1, 0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(f.state.meshes[0].indices, expected) << "indices of B offset by A's four vertices";
    // The vertices are stored as raw bytes: four from A plus three from B, 12 bytes each.
    EXPECT_EQ(f.state.meshes[0].vertices.size(), 7u * 12u);
}

TEST(KyGfxScenePartBuilder, SixteenBitIndicesLimitAMesh) {
    // 65536 distinct vertices use indices 0 to 65535 and still fit in 16 bits; one more must make
    // bakePart fail.
    for (const uint32_t count : {65536u, 65537u}) {
        PartFixture f;
        KyGfxBakeTriangles tris;
        // Each float(i) is exact in this range, so no two of these vertices weld. The padding to
        // whole triangles repeats the last vertex, which welds and leaves the distinct count
        // unchanged: 65536 needs two repeats, 65537 needs one.
        for (uint32_t i = 0; i < count; ++i) tris.push_back(bakeVertex({float(i), 0, 0}));
        while (tris.size() % 3) tris.push_back(tris.back());
        EXPECT_EQ(KyGfxScenePartBuilder::bakePart("A", tris, f.state, f.writer), count == 65536u) << count;
    }
}

void registerModelTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                          &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
    factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                          &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
}

// Builds a small project in a temporary directory from copied sample content and generated asset
// lists, then starts the file system, the recording device and the factory on it. Tests either
// load through the factory or call bakeData to inspect the raw output.
class KyStaticModelAssetTest : public testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/kystaticmodelXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        for (const char* f : {"Data/Shaders/Model.json", "Data/Shaders/Glsl/Model.vert", "Data/Shaders/Glsl/Model.frag",
                              "Data/Models/TinyHull.json", "Data/AssetLists/Materials.json"}) {
            // copy_file does not create missing directories, so the parent has to exist first.
            std::filesystem::create_directories(std::filesystem::path(m_root + f).parent_path());
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/" + f, m_root + f);
        }
        write("GameInfo.json", R"js({"Package": {"Assets": "Data/AssetLists/Assets.json"}})js");
        write("Data/AssetLists/Assets.json", R"js({"KyMaterialAsset": "Data/AssetLists/Materials.json",
                                                   "KyStaticModelAsset": "Data/AssetLists/StaticModels.json"})js");
        // TinyHull is the good case and leaves out the LOD distances. Unknown names a material
        // that is not meant to be found and overrides one distance. Broken points to a model file
        // that is never copied here.
        write("Data/AssetLists/StaticModels.json", R"js({
          "TinyHull": {"File": "Data/Models/TinyHull.json", "Hull": "Default"},
          "Unknown": {"File": "Data/Models/TinyHull.json", "Hull": "NoSuchMaterial", "LOD 2 Start Dist": 70},
          "Broken": {"File": "Data/Models/Nothing.json"}})js");
        m_file.create();
        m_file->init(m_root, "");
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerModelTypes, "Full"));
    }
    void TearDown() override {
        // Reverse of the order in SetUp, so the factory does not outlive the device and file
        // system it was started with; the directory goes last.
        m_factory.reset();
        m_gfx.reset();
        m_file.reset();
        std::filesystem::remove_all(m_root);
    }
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(m_root + path, std::ios::binary) << text;
    }
    // Runs the bake directly on the entry's source data, without loading the result, so a test can
    // read or damage params.output and see a failed bake as false.
    bool bakeData(const char* name, KyAssetBakeParams& params) {
        return KyStaticModelAsset::bake(
            m_factory->getSourceDB()->getAssetData("Steam", "", "", "KyStaticModelAsset", name), params);
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    std::unique_ptr<KyNullGfx> m_gfx;
    KyScopedComponent<KyAssetFactory> m_factory;
};

TEST_F(KyStaticModelAssetTest, TinyHullBakesAndLoadsWithTheMaterialsStride) {
    KyStaticModelAsset* hull = m_factory->createAsset<KyStaticModelAsset>("TinyHull");
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(hull->getMainScene(), nullptr);
    EXPECT_EQ(hull->getLod1Scene(), nullptr);
    // The TinyHull entry sets no distances, so these three are the defaults.
    EXPECT_EQ(hull->getLod1StartDistance(), 10.0f);
    EXPECT_EQ(hull->getLod2StartDistance(), 50.0f);
    EXPECT_EQ(hull->getLod3StartDistance(), 200.0f);
    const KyGfxScene& scene = *hull->getMainScene();
    // Six faces with four corners each give 24 vertices, and two triangles per face give 12.
    EXPECT_EQ(scene.getVertexCount(), 24u) << "face normals keep the corners apart";
    EXPECT_EQ(scene.getTriangleCount(), 12u);
    EXPECT_EQ(scene.getMaterialCount(), 1u);
    ASSERT_EQ(scene.getMeshes().size(), 1u);
    ASSERT_EQ(scene.getParts().size(), 1u);
    EXPECT_EQ(scene.getParts()[0].material, scene.getMaterials()[0].asset);
    EXPECT_EQ(scene.getBounds().max.y, 2.0f);
    // The material's baked declaration: position floats, normal as four
    // signed 16-bit values; the mesh must have that stride.
    KyVertexDeclarationParams shader, expected;
    shader.addElement(0, Type::Float3, Usage::Position, 0);
    shader.addElement(0, Type::Float3, Usage::Normal, 0);
    KyMeshVertexDeclaration::build("Steam", true, false, false, 0, shader, expected);
    EXPECT_EQ(scene.getMeshes()[0].stride, expected.calcVertexSize(0));
    // 12 bytes of position plus 8 for the four shorts. The fixed number also catches a change that
    // shifts the build and the bake together.
    EXPECT_EQ(scene.getMeshes()[0].stride, 20);
    m_factory->releaseAsset(hull);
}

TEST_F(KyStaticModelAssetTest, LayoutOfTheBakedDataAndItsFailures) {
    KyAssetBakeParams params("Steam", "", "");
    ASSERT_TRUE(bakeData("Unknown", params));
    KyBinaryDataReader reader(params.output.begin(), params.output.size());
    float d[3];
    // The block starts with the three LOD start distances; the entry's 70 for LOD 2 is the second.
    for (float& f : d) ASSERT_TRUE(reader.read(f));
    EXPECT_EQ(d[1], 70.0f);
    // Starting from 9 makes a read that stores nothing visible.
    uint8_t present = 9;
    ASSERT_TRUE(reader.readData(&present, 1));
    EXPECT_EQ(present, 0);
    ASSERT_TRUE(reader.readData(&present, 1));
    EXPECT_EQ(present, 0);
    reader.skip(32 + 4);
    EXPECT_STREQ(reader.readString(), "Default") << "an unknown replacement bakes as the default material";
    EXPECT_EQ(params.output.end()[-1], 0) << "no Ultra";

    // Every truncation of good data fails the load, never reads outside.
    for (int cut = 0; cut < params.output.size(); cut += 7) {
        // Copying just the cut bytes keeps a read past the end from finding the rest of the good
        // data. Cuts go in steps of 7 from an empty block, where the copy is skipped.
        KyArray<uint8_t> part;
        part.resize(cut);
        if (cut > 0) std::memcpy(part.begin(), params.output.begin(), size_t(cut));
        KyStaticModelAsset asset;
        KyBinaryDataReader r(part.begin(), part.size());
        EXPECT_FALSE(asset.load(r)) << cut;
        EXPECT_EQ(asset.getMainScene(), nullptr);
    }
    // Inconsistent records fail the load: a part naming a material or mesh
    // past the lists, a range past the indices, an index past the vertices.
    const int part = 12 + 2 + 32 + 4 + 8 + 4;
    // The first part record starts at 62: 12 bytes of distances, 2 presence bytes, the 36 skipped
    // above, 8 for "Default" with its terminator, and 4 more. With one mesh and one material,
    // index 1 is already out of range, and 13 triangles need 39 indices where 36 exist. The last
    // index sits just before the final byte, hence size - 3.
    const struct {
        int offset;
        uint32_t value;
        int bytes;
    } faults[] = {{part + 4, 1, 4}, {part, 1, 4}, {part + 12, 13, 4}, {params.output.size() - 3, 0xffff, 2}};
    for (const auto& fault : faults) {
        KyArray<uint8_t> bad = params.output;
        std::memcpy(bad.begin() + fault.offset, &fault.value, size_t(fault.bytes));
        KyStaticModelAsset asset;
        KyBinaryDataReader r(bad.begin(), bad.size());
        EXPECT_FALSE(asset.load(r)) << fault.offset;
        EXPECT_EQ(asset.getMainScene(), nullptr);
    }
    {
        // Control case: it shows that the loads above fail because of the damage and not because
        // of the data itself.
        KyStaticModelAsset asset;
        KyBinaryDataReader r(params.output.begin(), params.output.size());
        EXPECT_TRUE(asset.load(r)) << "the unchanged data loads";
    }

    KyAssetBakeParams broken("Steam", "", "");
    EXPECT_FALSE(bakeData("Broken", broken));
}
// A material that names no shader file bakes with the file of the material
// named "Default"; with no source data to fall back on the bake fails.
TEST_F(KyStaticModelAssetTest, MaterialWithoutFileTakesTheDefaultMaterialsShader) {
    // Equal output also means that leaving CastShadows out bakes the same as setting it to true.
    KyAssetBakeParams own("Steam", "", ""), fallback("Steam", "", "");
    ASSERT_TRUE(KyMaterialAsset::bake(parse(R"({"File": "Data/Shaders/Model.json"})"), own));
    ASSERT_TRUE(KyMaterialAsset::bake(parse(R"({"CastShadows": true})"), fallback));
    // Has to stop the test on a mismatch, since memcmp below reads own's size from both buffers.
    ASSERT_EQ(fallback.output.size(), own.output.size());
    EXPECT_EQ(std::memcmp(fallback.output.begin(), own.output.begin(), own.output.size()), 0);
    // Dropping the factory takes away the source data in which the "Default" material is looked
    // up.
    m_factory.reset();
    KyAssetBakeParams none("Steam", "", "");
    EXPECT_FALSE(KyMaterialAsset::bake(parse("{}"), none));
}

}  // namespace
