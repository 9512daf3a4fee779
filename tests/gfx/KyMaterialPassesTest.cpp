// The pass materials of material assets on the recording device, with the
// sample content's engine shader sets: which materials get a shadow, drop-
// shadow and depth material, with which shared program and pipeline, that
// unload gives every sort material back, and that a shader-level change
// reloads the materials once, rebuilding their passes without a leak and
// without reloading their textures.
#include "KyAssetFactory.h"
#include "KyCubeTextureAsset.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxUtil.h"
#include "KyMaterialAsset.h"
#include "KyNullGfx.h"
#include "KyPipelineState.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderProgram.h"
#include "KyShaderAsset.h"
#include "KyTextureAsset.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The factory's init takes this as a callback, so it runs when the instance already exists. The
// names registered here must be the same strings that key the lists in Assets.json.
void registerPassTestTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema, &KyShaderAsset::bake,
                          KyShaderAsset::kVersion, true);
    factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                          &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
    factory->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                          KyTextureAsset::kVersion, true);
}

// A skinned description whose alpha test reads its diffuse texture (the
// recording device parses programs without compiling their GLSL).
const char* const kSkinnedAlphaShader = R"({
  "Parameters": [
    {"Type": "Constant", "Name": "Skinning", "Default": "1"},
    {"Type": "Constant", "Name": "TexCoord0", "Default": "1"},
    {"Type": "Constant", "Name": "AlphaTesting", "Default": "DiffuseTexture"},
    {"Type": "BoolParameter", "Name": "HBAO", "Default": false},
    {"Type": "Texture", "Name": "DiffuseTexture"}
  ],
  "VertexDeclaration": ["Position", "Normal", "Weights", "TexCoord0"],
  "Vertex": "Data/Shaders/Glsl/Textured.vert",
  "Pixel": "Data/Shaders/Glsl/Textured.frag",
  "VertexBuffers": [],
  "PixelBuffers": [16],
  "Constants": [],
  "Samplers": [{"Name": "DiffuseTexture", "Slot": 0}]
})";

// The fixture builds a small project in a temporary directory: the sample shaders copied in, plus
// one skinned description and five materials written here. Tests fetch those by name through load
// and release them before TearDown drops the factory and the sort queue.
class KyMaterialPassesTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X characters in place, so the pattern has to be a writable array,
        // not a pointer to a literal.
        char pattern[] = "/tmp/kymaterialpassesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash matters, as paths are joined to the root by plain concatenation.
        m_root = std::string(pattern) + "/";
        namespace fs = std::filesystem;
        fs::create_directories(m_root + "Data/AssetLists");
        fs::create_directories(m_root + "Data/Textures");
        fs::copy(std::string(KY_SOURCE_DIR) + "/data/Data/Shaders", m_root + "Data/Shaders",
                 fs::copy_options::recursive);
        fs::copy_file(std::string(KY_SOURCE_DIR) + "/data/Data/AssetLists/Shaders.json",
                      m_root + "Data/AssetLists/Shaders.json");
        fs::copy_file(std::string(KY_SOURCE_DIR) + "/data/Data/Textures/Test.tga", m_root + "Data/Textures/Test.tga");
        write("Data/Shaders/SkinnedAlpha.json", kSkinnedAlphaShader);
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyShaderAsset": "Data/AssetLists/Shaders.json",
            "KyMaterialAsset": "Data/AssetLists/Materials.json", "KyTextureAsset": "Data/AssetLists/Textures.json"})");
        write("Data/AssetLists/Textures.json", R"({"Test": {"File": "Data/Textures/Test.tga"}})");
        write("Data/AssetLists/Materials.json", R"({
            "Plain": {"File": "Data/Shaders/Model.json", "HBAO": true},
            "Glass": {"File": "Data/Shaders/Model.json", "BlendMode": "Modulate", "HBAO": true},
            "NoCaster": {"File": "Data/Shaders/Model.json", "CastShadows": false, "HBAO": true},
            "SkinnedAlpha": {"File": "Data/Shaders/SkinnedAlpha.json", "DiffuseTexture": "Test", "HBAO": true},
            "Textured": {"File": "Data/Shaders/Textured.json", "DiffuseTexture": "Test"}})");
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
        m_file.create();
        m_file->init(m_root, "");
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        // The factory finds its lists through the file component, which must be pointed at the new
        // root by now.
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerPassTestTypes, "Full"));
        // The util comes last and leaves first. Materials take their shadow and depth programs
        // from its shader sets, so it has to be there before load is called.
        m_util.create();
        ASSERT_TRUE(m_util->init());
    }
    void TearDown() override {
        m_util.reset();
        m_factory.reset();
        m_sort.reset();
        m_file.reset();
        m_gfx.reset();
        // TearDown also runs after a failed SetUp. If mkdtemp failed, the root is still empty and
        // there is nothing to remove.
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }
    void write(const std::string& path, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on return. Directories are not created here; SetUp has made them.
        std::ofstream(m_root + path, std::ios::binary) << text;
    }
    // The caller owns a reference to the result and gives it back with releaseAsset. The checks do
    // not stop the test, so a null can come back and the caller has to look.
    KyMaterialAsset* load(const char* name) {
        KyMaterialAsset* m = m_factory->createAsset<KyMaterialAsset>(name);
        EXPECT_NE(m, nullptr) << name;
        EXPECT_NE(m ? m->getProgram() : nullptr, nullptr) << name;
        return m;
    }

    std::string m_root;
    std::unique_ptr<KyNullGfx> m_gfx;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<KyAssetFactory> m_factory;
    KyScopedComponent<KyGfxUtil> m_util;
};

}  // namespace

TEST_F(KyMaterialPassesTest, PassMaterialsFollowTheFlagsTheClassAndTheDevice) {
    // A shadow material needs a caster and a capable device, and a drop shadow needs the switch on
    // top of that. Depth follows the device and the class but not the caster flag, which is why
    // NoCaster keeps it. Glass casts a shadow but, being modulated, has no depth material. On the
    // old device even Plain with drop shadows on gets none of the three.
    const struct {
        const char* name;
        bool dropShadows;
        bool shadowMaps;  // the device's shadow-map and depth-texture support
        bool shadow, dropShadow, depth;
        const char* shadowProgram;  // the shadow set's entry the shadow material draws with
    } cases[] = {
        // No "CastShadows" in the data: a caster.
        {"Plain", false, true, true, false, true, "Engine/Shadow/Static"},
        {"Plain", true, true, true, true, true, "Engine/Shadow/Static"},
        {"SkinnedAlpha", false, true, true, false, true, "Engine/Shadow/AnimatedAlphaTest"},
        // Modulated: class 1, no depth pass of its own.
        {"Glass", false, true, true, false, false, "Engine/Shadow/Static"},
        {"NoCaster", true, true, false, false, true, nullptr},
        {"Plain", true, false, false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.dropShadows ? " with drop shadows" : "") +
                     (c.shadowMaps ? "" : " on an old device"));
        // Both settings must be in place before the load, which is when the pass materials are
        // chosen.
        m_util->dropShadowsEnabled = c.dropShadows;
        m_gfx->setFeatureLevel(c.shadowMaps ? KyGfxDevice::kFeatureLevel11_0 : 0x9300);
        // Taken anew for each case, before the load, so the check at the end sees this material's
        // share alone.
        const int baseline = m_sort->getMaterialCount();
        KyMaterialAsset* m = load(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getShadowSortMaterial() != nullptr, c.shadow);
        EXPECT_EQ(m->getDropShadowSortMaterial() != nullptr, c.dropShadow);
        EXPECT_EQ(m->getDepthSortMaterial() != nullptr, c.depth);
        EXPECT_EQ(m->getClassSortMaterial(KyMaterialAsset::kShadowVariant), m->getShadowSortMaterial());
        EXPECT_EQ(m->getClassSortMaterial(KyMaterialAsset::kDepthVariant), m->getDepthSortMaterial());
        if (KyGfxSortMaterial* shadow = m->getShadowSortMaterial()) {
            const bool skinned = m->isSkinned(), alpha = m->isAlphaTested();
            // The program comes from the util's set for this pair of flags, not from the
            // material's own shader, so materials with the same pair share it.
            KyShaderProgram* expected = m_util->getShadowShaderSet().getShaderProgram(skinned, alpha);
            EXPECT_EQ(m_util->getShadowShaderSet().assetName(KyEngineShaderSet::indexOf(skinned, alpha)),
                      c.shadowProgram);
            EXPECT_EQ(shadow->getProgram(), expected);
            EXPECT_EQ(m->getVariantProgram(KyMaterialAsset::kShadowVariant), expected);
            const KyPipelineStateParams& p = shadow->getPipelineState()->getParams();
            EXPECT_EQ(p.colorWrite, 0) << "casters write depth only";
            EXPECT_EQ(p.extra[0], 1);
            EXPECT_EQ(p.blendOn, 0);
        }
        if (KyGfxSortMaterial* depth = m->getDepthSortMaterial()) {
            EXPECT_EQ(depth->getProgram(), m_util->getDepthShaderSet().getShaderProgram(m->isSkinned(), m->isAlphaTested()));
            // The depth pass writes colour, unlike the shadow pass, whose colour write is 0.
            EXPECT_EQ(depth->getPipelineState()->getParams().colorWrite, 1);
        }
        m_factory->releaseAsset(m);
        EXPECT_EQ(m_sort->getMaterialCount(), baseline) << "unload gives every sort material back";
    }
}

TEST_F(KyMaterialPassesTest, AShaderLevelChangeRebuildsThePassesOnceWithoutReloadingTextures) {
    m_util->dropShadowsEnabled = false;
    KyMaterialAsset* plain = load("Plain");
    KyMaterialAsset* textured = load("Textured");
    ASSERT_TRUE(plain && textured);
    ASSERT_TRUE(plain->hasLodPrograms());
    KyAsset* texture = m_factory->findAsset("KyTextureAsset", "Test");
    ASSERT_NE(texture, nullptr) << "the textured material holds its texture";
    // findAsset adds no reference: it is called again in the loop and the count must still match.
    const int textureRefs = texture->getRefCount();
    // Both materials are loaded by now, so a sort material left behind by either one's reload
    // would raise this count.
    const int materials = m_sort->getMaterialCount();

    // The levels go from full to the LOD, then to one that falls back to that same LOD, then to
    // full again, so a leak would build up over three changes.
    for (int level : {1, 2, 0}) {
        SCOPED_TRACE(level);
        // The reload keeps the KyMaterialAsset objects, so plain and textured stay valid, but the
        // program and the pass materials behind them have to be fetched again afterwards.
        m_util->onShaderLODChanged(level);
        EXPECT_EQ(plain->getChosenLevel(), level == 0 ? 0 : 1) << "level 2 falls back to the one LOD there is";
        ASSERT_NE(plain->getProgram(), nullptr);
        EXPECT_EQ(plain->getProgram()->getSamplerIndexByName("HBAOTexture") >= 0, level == 0)
            << "only the full program reads the occlusion";
        EXPECT_NE(plain->getShadowSortMaterial(), nullptr);
        EXPECT_NE(plain->getDepthSortMaterial(), nullptr);
        EXPECT_EQ(m_sort->getMaterialCount(), materials) << "the old pass materials went with the old load";
        EXPECT_EQ(m_factory->findAsset("KyTextureAsset", "Test"), texture) << "the texture stayed loaded";
        EXPECT_EQ(texture->getRefCount(), textureRefs);
    }
    m_factory->releaseAsset(textured);
    m_factory->releaseAsset(plain);
}
