// The ocean texture loads the foam textures the sample content ships: the
// TGA sources in data/ baked by the texture converter on first use.
#include "KyAssetFactory.h"
#include "KyGfxSort.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyTestContentRoot.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyWaterTexture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Handed to the factory's init below, so the texture type is registered with its create, schema
// and bake functions before a test asks for an asset.
void registerFoamTextureType() {
    KyAssetFactory::instance()->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema,
                                             &KyTextureAsset::bake, KyTextureAsset::kVersion, true);
}

class WaterTextureFoamTest : public ::testing::Test {
protected:
    // Each part builds on those before it: the content root supplies the path for the file
    // component, and the factory comes last, once files, graphics and sorting are up. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        // The sample textures only; the bakes land in the root too.
        m_content = std::make_unique<KyTestContentRoot>(
            "kywaterfoam", std::initializer_list<KyTestContentRoot::Type>{
                               {"KyTextureAsset", "Textures.json", "Data/Textures"}});
        ASSERT_FALSE(m_content->path().empty());
        m_file.create();
        m_file->init(m_content->path(), "");
        m_gfx.create();
        ASSERT_TRUE(m_gfx->init(nullptr));
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerFoamTextureType, "Full"));
    }
    // Teardown runs in reverse, so the factory goes before the graphics and file components, and
    // the content root goes last.
    void TearDown() override {
        m_factory.reset();
        m_sort.reset();
        m_gfx.reset();
        m_file.reset();
        m_content.reset();
    }

    std::unique_ptr<KyTestContentRoot> m_content;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyNullGfx> m_gfx;
    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<KyAssetFactory> m_factory;
};

TEST_F(WaterTextureFoamTest, LoadsTheShippedFoamTextures) {
    // The constructor fetches both foam assets, so the factory must be running by now.
    auto texture = std::make_unique<KyWaterTexture>();
    ASSERT_NE(texture->getFoamTexture(), nullptr);
    ASSERT_NE(texture->getFoamRampTexture(), nullptr);
    const KyTexture* foam = texture->getFoamTexture()->getTexture();
    const KyTexture* ramp = texture->getFoamRampTexture()->getTexture();
    ASSERT_NE(foam, nullptr);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(foam->getWidth(), 64);
    EXPECT_EQ(foam->getHeight(), 64);
    EXPECT_EQ(ramp->getWidth(), 64);
    EXPECT_EQ(ramp->getHeight(), 4);
    // The texture must be gone before TearDown resets the factory and graphics.
    texture.reset();
}

}  // namespace
