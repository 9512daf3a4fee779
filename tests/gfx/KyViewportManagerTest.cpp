// Layouts, safe-zone shrinking and pixel snapping of the viewport manager, and
// the quad indices, stacks and settings of the drawing utilities.
#include "KyAssetFactory.h"
#include "KyBasicShaders.h"
#include "KyConfigManager.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyTexture.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Checks the viewport manager and the drawing utilities without a real graphics device, comparing
// returned rectangles, counts and pointers with worked values. The first tests use a bare manager
// or its static snapping function, while the safe-zone test adds a null device for the display
// size and a config manager for the setting. The utility tests go from a bare object, through init
// on a null device, to init against a temporary content tree with one shader withheld. Components
// there are built in dependency order and torn down in reverse.
TEST(KyViewportManager, LayoutsByCount) {
    struct Case {
        int count, expected;
        KyRect last;
    } cases[] = {
        {1, 1, {0, 0, 1, 1}},
        {2, 2, {0, 0.5f, 1, 0.5f}},
        {3, 3, {0.5f, 0.5f, 0.5f, 0.5f}},
        {4, 4, {0.5f, 0.5f, 0.5f, 0.5f}},
        {5, 5, {0.6667f, 0.5f, 0.3333f, 0.5f}},
        {6, 6, {0.6667f, 0.5f, 0.3333f, 0.5f}},
    };
    // A fresh manager for each count keeps one layout from carrying rectangles over into the next
    // case.
    for (const Case& c : cases) {
        KyViewportManager vm;
        EXPECT_EQ(vm.setViewportCount(c.count), c.expected);
        // The highest index is compared because its rectangle depends on both the column and the
        // row split, for example the bottom right quarter for 3 as well as 4.
        EXPECT_EQ(vm.getViewport(c.count - 1).rect, c.last) << c.count;
    }
    KyViewportManager vm;
    vm.setViewportCount(6);
    // The middle third is wider so that the columns add up to the screen.
    EXPECT_EQ(vm.getViewport(1).rect.width, 0.3334f);
    // A request for 10 is cut to the limit of 8, and slot 5 still holds the rectangle that the
    // six-way layout gave it.
    EXPECT_EQ(vm.setViewportCount(10), 8);
    EXPECT_EQ(vm.getViewportCount(), 8);
    EXPECT_EQ(vm.getViewport(5).rect, KyRect(0.6667f, 0.5f, 0.3333f, 0.5f));  // kept
}

// Going from 2 to 4 and back must rebuild the same halves, while asking again for the current
// count must leave the layout as it is.
TEST(KyViewportManager, SameCountChangesNothingUntilLayoutCleared) {
    KyViewportManager vm;
    vm.setViewportCount(2);
    // Taken by value, so that the later count changes cannot alter the rectangle being compared
    // against.
    KyViewportManager::Viewport before = vm.getViewport(1);
    vm.setViewportCount(4);
    vm.setViewportCount(2);
    EXPECT_EQ(vm.getViewport(1).rect, before.rect);
    vm.setViewportCount(4);
    EXPECT_EQ(vm.setViewportCount(4), 4);
    EXPECT_EQ(vm.getViewport(1).rect, KyRect(0.5f, 0, 0.5f, 0.5f));
    // Clearing drops the count to 0, so the next request for 4 differs from the current count and
    // lays the screen out again.
    vm.clearLayout();
    EXPECT_EQ(vm.getViewportCount(), 0);
    EXPECT_EQ(vm.setViewportCount(4), 4);
}

TEST(KyViewportManager, IndicesOutsideRangeAreIgnored) {
    KyViewportManager vm;
    vm.setViewportCount(1);
    // 8 is the first index past the eight slots. The setters must ignore these indices, and
    // getViewport must still return something readable whose blur is 0.
    for (int index : {-1, 8, 1000}) {
        vm.setBlurAmount(index, 3.0f);
        vm.setRadialBlurAmount(index, 3.0f);
        EXPECT_EQ(vm.getViewport(index).blurAmount, 0.0f);
    }
    // One viewport is in use here, yet slot 7 accepts a value: the bound is the eight slots and
    // not the current count.
    vm.setBlurAmount(7, 0.5f);
    EXPECT_EQ(vm.getViewport(7).blurAmount, 0.5f);
    vm.clearBlurAmounts();
    EXPECT_EQ(vm.getViewport(7).blurAmount, 0.0f);
}

TEST(KyViewportManager, SnapsThirdsToWholePixels) {
    // 0.3333 of 1920 is 639.94: the edge lands on pixel 640, and the middle
    // column ends on 1280 so that no pixel column is lost or doubled.
    const KyRect left = KyViewportManager::snapRectToPixels({0, 0, 0.3333f, 0.5f}, 1920, 1080);
    const KyRect mid = KyViewportManager::snapRectToPixels({0.3333f, 0, 0.3334f, 0.5f}, 1920, 1080);
    // The right column starts at 0.6667 of 1920, which is 1280.06 and rounds to 1280, the same
    // pixel edge on which the middle column ends. Its far edge is 1.0, so the three columns cover
    // exactly 1920 pixels.
    const KyRect right = KyViewportManager::snapRectToPixels({0.6667f, 0, 0.3333f, 0.5f}, 1920, 1080);
    EXPECT_FLOAT_EQ(left.width, 640.0f / 1920);
    EXPECT_FLOAT_EQ(mid.x, 640.0f / 1920);
    EXPECT_FLOAT_EQ(mid.x + mid.width, 1280.0f / 1920);
    EXPECT_FLOAT_EQ(right.x, 1280.0f / 1920);
    EXPECT_FLOAT_EQ(right.x + right.width, 1.0f);
}

TEST(KyViewportManager, SafeZoneFromSettingAtFullHd) {
    std::unique_ptr<KyNullGfx> gfx(KyNullGfx::create());
    ASSERT_TRUE(gfx->init(nullptr));
    // The safe rectangle is snapped to whole pixels of this display size, so the expected values
    // below are fractions of 1920 and 1080.
    gfx->setDisplaySize(1920, 1080);
    KyJsonContainer data;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(data, R"({"Parameters": [
        {"Name": "Gfx/SafeZone", "Type": "Float", "Default": 1.0, "Min": 0.9, "Max": 1.0, "Step": 0.01}]})"));
    KyConfigManager* config = KyConfigManager::create();
    ASSERT_TRUE(config->initFromData(data, ""));

    KyViewportManager vm;
    // The setting changes after the manager was built. It must be in force once the viewport count
    // is set, without a call to updateSafeZones.
    config->setFloat("Gfx/SafeZone", 0.9f);
    vm.setViewportCount(1);
    EXPECT_FLOAT_EQ(vm.getSafeZone(), 0.9f);
    const KyRect s = vm.getSafeRect();
    // A zone of 0.9 leaves 5% on each side: 96 of 1920 columns and 54 of 1080 rows. The far edges
    // are then 1920 - 96 = 1824 and 1080 - 54 = 1026, and the sizes are differences of snapped
    // edges.
    EXPECT_FLOAT_EQ(s.x, 96.0f / 1920);
    EXPECT_FLOAT_EQ(s.y, 54.0f / 1080);
    EXPECT_FLOAT_EQ(s.width, 1824.0f / 1920 - 96.0f / 1920);
    EXPECT_FLOAT_EQ(s.height, 1026.0f / 1080 - 54.0f / 1080);
    EXPECT_EQ(vm.getViewport(0).safeRect, s);

    config->setFloat("Gfx/SafeZone", 0.0f);  // would collapse the screen: kept
    vm.updateSafeZones();
    EXPECT_FLOAT_EQ(vm.getSafeZone(), 0.9f);

    // Quarter viewports on 16:9 with the UI's 1.5 aspect span x 0.0781-0.9219.
    config->setFloat("Gfx/SafeZone", 1.0f);
    vm.setViewportCount(4);
    // The transform is read after a tick, and a zero time step is enough for it to be filled in.
    vm.tick(0.0f);
    const KyMatrix& m = vm.getViewport(3).uiTransform;
    // A quarter of the display is 960 x 540, an aspect of 1.7778. A 1.5 aspect takes 1.5 / 1.7778
    // = 0.8438 of that width, leaving 0.0781 on each side. m[3][0] is the offset and m[0][0] the
    // scale, so their sum is where x = 1 lands.
    EXPECT_NEAR(m[3][0], 0.0781f, 1e-3f);
    EXPECT_NEAR(m[0][0] + m[3][0], 0.9219f, 1e-3f);
    config->release();
    // Called through the pointer, so it has to come before the delete.
    config->resetInstance();
    delete config;
    gfx->release();
}

TEST(KyGfxUtil, QuadIndicesGrowAndStopAtSixteenBitLimit) {
    KyGfxUtil util;
    // The table starts with room for 256 quads, so asking for exactly 256 must not grow it.
    EXPECT_EQ(util.getQuadIndexCount(), 256 * 6);
    ASSERT_NE(util.getQuadIndices(256), nullptr);
    EXPECT_EQ(util.getQuadIndexCount(), 256 * 6);
    const uint16_t* i = util.getQuadIndices(300);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(util.getQuadIndexCount(), 1800);
    // Quad 299 owns vertices 299 * 4 = 1196 to 1199. Its two triangles are 0, 1, 2 and 0, 2, 3
    // relative to that base.
    const uint16_t expected[6] = {1196, 1197, 1198, 1196, 1198, 1199};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(i[299 * 6 + k], expected[k]);
    // A smaller request leaves the larger table in place.
    util.getQuadIndices(10);
    EXPECT_EQ(util.getQuadIndexCount(), 1800);
    const uint16_t* all = util.getQuadIndices(KyGfxUtil::kMaxQuads);
    ASSERT_NE(all, nullptr);
    // The last index of quad 16383 is 16383 * 4 + 3 = 65535, the largest value a uint16_t holds.
    EXPECT_EQ(all[16383 * 6 + 5], 65535);
    // A refused request returns null and leaves the table at its full size.
    EXPECT_EQ(util.getQuadIndices(KyGfxUtil::kMaxQuads + 1), nullptr);
    EXPECT_EQ(util.getQuadIndexCount(), KyGfxUtil::kMaxQuads * 6);
}

TEST(KyGfxUtil, SettingsStacksAndScratchPads) {
    KyGfxUtil util;  // no configuration: defaults
    EXPECT_EQ(util.sceneComplexity, 1);
    EXPECT_EQ(util.modelComplexity, 1);
    // Both complexity settings are clamped to 0 through 2, so 5 becomes 2 and -1 becomes 0.
    struct Case {
        int in, out;
    } cases[] = {{5, 2}, {-1, 0}, {0, 0}, {2, 2}};
    for (const Case& c : cases) {
        util.onSceneComplexityChanged(c.in);
        util.onModelComplexityChanged(c.in);
        EXPECT_EQ(util.sceneComplexity, c.out);
        EXPECT_EQ(util.modelComplexity, c.out);
    }
    // The shader level of detail is stored as given: the same 5 that the complexities clamp to 2
    // stays 5.
    util.onShaderLODChanged(5);
    EXPECT_EQ(util.shaderLOD, 5);

    // With nothing pushed, the stacks answer with their base entries: the identity matrix and a
    // text scale of 1.
    EXPECT_EQ(util.getMatrix(), KyMatrix::kIdentity);
    EXPECT_EQ(util.getTextScale(), 1.0f);
    KyMatrix m;
    m[3][0] = 4.0f;
    util.pushMatrix(m);
    m[3][0] = 9.0f;  // the stack holds a copy
    EXPECT_EQ(util.getMatrix()[3][0], 4.0f);
    util.popMatrix();
    util.popMatrix();  // the base entry stays
    EXPECT_EQ(util.getMatrix(), KyMatrix::kIdentity);

    // Slots 0 to 2 exist without any instance, each starting on a 16-byte boundary. Slot 3 is out
    // of range and gives null.
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(KyGfxUtil::getScratchPad(slot), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(KyGfxUtil::getScratchPad(slot)) % 16, 0u);
    }
    EXPECT_EQ(KyGfxUtil::getScratchPad(3), nullptr);
}

// Init succeeds although this test creates no asset factory, so the textures, vertex colours and
// states have to come from the device alone.
TEST(KyGfxUtil, InitCreatesWhiteAndBlackTextures) {
    std::unique_ptr<KyNullGfx> gfx(KyNullGfx::create());
    ASSERT_TRUE(gfx->init(nullptr));
    {
        KyGfxUtil util;
        ASSERT_TRUE(util.init());
        ASSERT_NE(util.getWhiteTexture(), nullptr);
        ASSERT_NE(util.getBlackTexture(), nullptr);
        EXPECT_EQ(util.getWhiteTexture()->getWidth(), 32);
        EXPECT_NE(util.getDefaultVertexColors(), nullptr);
        EXPECT_NE(util.getNoDepthState(), nullptr);
        // The utilities let go of their device resources before the device itself is released
        // below.
        util.release();
    }
    gfx->release();
}

// Passed to the factory's init as a callback. It goes through instance(), so the factory component
// must already exist when it runs.
void viewportManagerRegisterShaderType() {
    KyAssetFactory::instance()->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                             &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
}

// Content holding the basic shaders, less the ones a case leaves out of the
// list or off the disk, under a temporary root.
class GfxUtilContent {
public:
    // Builds the tree in the constructor. An unlisted shader is still copied and an unwritten one
    // is still listed, so a case breaks just one side of the pair.
    GfxUtilContent(const std::string& unlisted, const std::string& unwritten) {
        // mkdtemp writes the final name over the X characters, which is why this is a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/kygfxutilXXXXXX";
        // On failure the root stays empty, which the test asserts against and the destructor takes
        // as nothing to remove.
        if (!mkdtemp(pattern)) return;
        m_root = std::string(pattern) + "/";
        const std::string source = std::string(KY_SOURCE_DIR) + "/data/";
        std::string list = "{";
        for (int s = 0; s < KyBasicShaders::kCount; ++s) {
            const std::string name = KyBasicShaders::assetName(KyBasicShaders::Shader(s));
            const std::string file = "Data/Shaders/" + name + ".json";
            if (name != unwritten) copy(source, file);
            if (name == unlisted) continue;
            // The comma depends on the text so far and not on the loop index, so skipping the
            // first shader leaves no stray comma after the brace.
            list += std::string(list.size() > 1 ? "," : "") + "\"" + name + "\": {\"File\": \"" + file + "\"}";
        }
        // The depth, shadow and drop-shadow sets, required beside them.
        for (const char* set : {"Depth", "Shadow", "DropShadow"}) {
            for (const char* variant : {"Static", "StaticAlphaTest", "Animated", "AnimatedAlphaTest"}) {
                const std::string name = std::string("Engine/") + set + "/" + variant;
                const std::string file = "Data/Shaders/" + name + ".json";
                if (name != unwritten) copy(source, file);
                if (name == unlisted) continue;
                // The comma is unconditional here, which relies on the loop above having listed at
                // least one basic shader.
                list += ",\"" + name + "\": {\"File\": \"" + file + "\"}";
            }
        }
        // The GLSL sources are copied in every case, so the withheld shader is the one thing a
        // failing case lacks.
        copy(source, "Data/Shaders/Glsl/Basic.vert");
        copy(source, "Data/Shaders/Glsl/Basic.frag");
        copy(source, "Data/Shaders/Glsl/EngineGeometry.vert");
        copy(source, "Data/Shaders/Glsl/EngineGeometry.frag");
        write("Data/AssetLists/Shaders.json", list + "}");
        // The lookup runs in steps: GameInfo.json names Assets.json, which names the shader list
        // for the KyShaderAsset type.
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyShaderAsset": "Data/AssetLists/Shaders.json"})");
    }
    ~GfxUtilContent() {
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }
    const std::string& root() const { return m_root; }

private:
    void copy(const std::string& source, const std::string& file) {
        // Shader names contain folders, such as Engine/Depth/Static, and copy_file does not create
        // them.
        std::filesystem::create_directories(std::filesystem::path(m_root + file).parent_path());
        std::filesystem::copy_file(source + file, m_root + file);
    }
    void write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + file).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(m_root + file, std::ios::binary) << text;
    }
    std::string m_root;
};

// The basic shaders load first: content that lists shaders but lacks one of
// them, in the list or on disk, fails init instead of leaving a null material
// for the first draw to trip over.
TEST(KyGfxUtil, InitFailsAfterAMissingBasicShader) {
    const struct {
        const char* unlisted;
        const char* unwritten;
        bool succeeds;
    } cases[] = {{"", "", true},
                 {"Basic/3dXyzNor", "", false},
                 {"", "Basic/2dXyzUv", false},
                 {"Basic/3dXyzUvCol", "", false},
                 {"Engine/Depth/Static", "", false},
                 {"", "Engine/Shadow/AnimatedAlphaTest", false},
                 {"Engine/DropShadow/Animated", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unlisted) + c.unwritten);
        // Declared before the components, so the tree is deleted after all of them have been
        // destroyed.
        GfxUtilContent content(c.unlisted, c.unwritten);
        ASSERT_FALSE(content.root().empty());
        KyScopedComponent<KyPosixFile> file(std::in_place);
        file->init(content.root(), "");
        KyScopedComponent<KyNullGfx> gfx(std::in_place);
        ASSERT_TRUE(gfx->init(nullptr));
        KyScopedComponent<KyGfxSort> sort(std::in_place);
        ASSERT_TRUE(sort->init(false));
        KyScopedComponent<KyAssetFactory> factory(std::in_place);
        ASSERT_TRUE(factory->init(&viewportManagerRegisterShaderType, "Full"));
        KyScopedComponent<KyGfxUtil> util(std::in_place);
        // An expectation and not an assertion, because the state left behind by a failed init is
        // checked next.
        EXPECT_EQ(util->init(), c.succeeds);
        // A failed init must leave nothing loaded. With just Engine/DropShadow/Animated missing,
        // the basic shaders and the shadow set are complete on disk and in the list, yet both have
        // to report not loaded.
        EXPECT_EQ(util->getBasicShaders().isLoaded(), c.succeeds);
        EXPECT_EQ(util->get2dXyzMaterial(0) != nullptr, c.succeeds);
        EXPECT_EQ(util->getShadowShaderSet().isLoaded(), c.succeeds);
        EXPECT_EQ(util->getBlobShadowShader().getPipelineState(), nullptr) << "optional, and not listed here";
        if (c.succeeds) {
            // Entry skinned × 2 + alpha test; the depth set knows its matrices.
            const KyDepthShaderSet& depth = util->getDepthShaderSet();
            EXPECT_NE(depth.getShaderProgram(true, true), depth.getShaderProgram(false, false));
            // The first argument selects skinning: rigid variants take a single model matrix,
            // skinned ones an array of matrices. The handle a variant does not use is null.
            EXPECT_NE(depth.getModelMatrixHandle(false, false), nullptr);
            EXPECT_EQ(depth.getMatrixArrayHandle(false, true), nullptr);
            EXPECT_NE(depth.getMatrixArrayHandle(true, false), nullptr);
            EXPECT_NE(util->getDropShadowShaderSet().getShaderProgram(false, true), nullptr);
        }
    }
}

}  // namespace
