// The ocean texture loads the foam textures the sample content ships: the
// TGA sources in data/ baked by the texture converter on first use.
#include "KyAssetFactory.h"
#include "KyGfxSort.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyWaterTexture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

void registerFoamTextureType() {
    KyAssetFactory::instance()->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema,
                                             &KyTextureAsset::bake, KyTextureAsset::kVersion, true);
}

class WaterTextureFoamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A content root with the sample textures only; the bakes land in it too.
        char pattern[] = "/tmp/kywaterfoamXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        namespace fs = std::filesystem;
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(m_root + "Data/AssetLists");
        fs::copy(data / "Data/Textures", m_root + "Data/Textures", fs::copy_options::recursive);
        fs::copy_file(data / "Data/AssetLists/Textures.json", m_root + "Data/AssetLists/Textures.json");
        std::ofstream(m_root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(m_root + "Data/AssetLists/Assets.json")
            << R"({"KyTextureAsset": "Data/AssetLists/Textures.json"})";
        m_file.create();
        m_file->init(m_root, "");
        m_gfx.create();
        ASSERT_TRUE(m_gfx->init(nullptr));
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerFoamTextureType, "Full"));
    }
    void TearDown() override {
        m_factory.reset();
        m_sort.reset();
        m_gfx.reset();
        m_file.reset();
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyNullGfx> m_gfx;
    KyScopedComponent<KyGfxSort> m_sort;
    KyScopedComponent<KyAssetFactory> m_factory;
};

TEST_F(WaterTextureFoamTest, LoadsTheShippedFoamTextures) {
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
    texture.reset();
}

}  // namespace
