/*
 * Builds a throw-away content root under /tmp and brings up the file component and the asset
 * factory on it, so that model tests load real baked assets from a small known set. The sample
 * documents are copied in and the lists that name them are generated first, so the whole tree is
 * on disk before either component starts. Type registration happens in a callback handed to the
 * factory's init, and a static flag carries the shader choice to it. Teardown runs the other way
 * round: factory, file component, then the directory.
 */
#pragma once
// A file root holding the sample content's model shader, material list and
// tiny hull, with a static-model list of three entries ("TinyHull", one
// naming an unknown material, one naming a missing document), and an asset
// factory that knows the material and static-model types. KyModelContent
// works on whatever device is up; KyModelContentFixture runs it on the
// recording device. Before start, `extraModels` names more of data/'s model
// documents to list (with their part on "Default"), and `shaderAssets` adds
// all of data/'s shaders as shader assets.
#include "KyAssetFactory.h"
#include "KyMaterialAsset.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyStaticModelAsset.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class KyModelContent {
public:
    // Static because the factory's init takes it as a plain function pointer; with no object to
    // ask, it reads the shader choice from s_shaderAssets.
    static void registerModelTypes() {
        KyAssetFactory* factory = KyAssetFactory::instance();
        if (s_shaderAssets)
            factory->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema,
                                  &KyShaderAsset::bake, KyShaderAsset::kVersion, true);
        factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                              &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
        factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                              &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
    }

    void start() {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kymodelcontentXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash matters: every later path is made by plain concatenation, such as
        // m_root + "Data/Models/TinyHull.json".
        m_root = std::string(pattern) + "/";
        for (const char* f : {"Data/Shaders/Model.json", "Data/Shaders/Glsl/Model.vert", "Data/Shaders/Glsl/Model.frag",
                              "Data/Models/TinyHull.json", "Data/AssetLists/Materials.json"}) {
            // copy_file does not create directories. This loop also makes Data/Models and
            // Data/AssetLists, which the optional copies below rely on.
            std::filesystem::create_directories(std::filesystem::path(m_root + f).parent_path());
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/" + f, m_root + f);
        }
        std::string models;
        for (const std::string& name : extraModels) {
            const std::string file = "Data/Models/" + name + ".json";
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/" + file, m_root + file);
            // The leading comma lets each entry follow the three fixed ones. "Crate" gives `,
            // "Crate": {"File": "Data/Models/Crate.json", "Crate": "Default"}`, so the part in the
            // document must bear the model's own name.
            models += ", \"" + name + "\": {\"File\": \"" + file + "\", \"" + name + "\": \"Default\"}";
        }
        std::string shaders;
        if (shaderAssets) {
            // The Model shader files are already in place from the first loop; without
            // skip_existing the copy would fail on them.
            std::filesystem::copy(std::string(KY_SOURCE_DIR) + "/data/Data/Shaders", m_root + "Data/Shaders",
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::skip_existing);
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/Data/AssetLists/Shaders.json",
                                       m_root + "Data/AssetLists/Shaders.json");
            shaders = R"js(, "KyShaderAsset": "Data/AssetLists/Shaders.json")js";
        }
        write("GameInfo.json", R"js({"Package": {"Assets": "Data/AssetLists/Assets.json"}})js");
        write("Data/AssetLists/Assets.json", R"js({"KyMaterialAsset": "Data/AssetLists/Materials.json",
                                                   "KyStaticModelAsset": "Data/AssetLists/StaticModels.json")js" +
                                                 shaders + "}");
        write("Data/AssetLists/StaticModels.json", R"js({
          "TinyHull": {"File": "Data/Models/TinyHull.json", "Hull": "Default"},
          "Unknown": {"File": "Data/Models/TinyHull.json", "Hull": "NoSuchMaterial", "LOD 2 Start Dist": 70},
          "Broken": {"File": "Data/Models/Nothing.json"})js" + models + extraEntries + "}");
        // Has to be set before init gets the callback. It is assigned on every start, so a value
        // from an earlier test in the same process does not linger.
        s_shaderAssets = shaderAssets;
        m_file.create();
        m_file->init(m_root, "");
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerModelTypes, "Full"));
    }
    void stop() {
        m_factory.reset();
        m_file.reset();
        // The root is empty if no directory was made or stop() has already run, and then there is
        // nothing to delete.
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
        m_root.clear();
    }
    // `path` is relative to the root. Missing parent directories are made, and an existing file is
    // replaced.
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << text;
    }

    std::vector<std::string> extraModels;
    // More static-model list members, each written as `, "Name": {...}`.
    std::string extraEntries;
    bool shaderAssets = false;
    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyAssetFactory> m_factory;

private:
    inline static bool s_shaderAssets = false;
};

// The device comes up before the content and goes down after it, so assets are created and
// released while it exists.
class KyModelContentFixture : public testing::Test, protected KyModelContent {
protected:
    void SetUp() override {
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
        start();
    }
    void TearDown() override {
        stop();
        m_gfx.reset();
    }

    std::unique_ptr<KyNullGfx> m_gfx;
};
