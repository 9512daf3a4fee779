#pragma once
// A file root holding the sample content's shaders (with the engine's depth,
// shadow and drop-shadow sets, so that materials build their pass
// materials once the fixture's drawing utilities are up), both default
// materials, the buoy with its sway clip and a set of animated-model
// entries around it, and an asset factory that knows the material, clip and
// static and animated model types:
//
//   "Buoy"         the sample buoy, its material left unmapped
//   "BuoyLevels"   the buoy as main, LOD 1 (20 m) and Ultra (LOD 2 at 60 m)
//   "BuoyUltra"    main and Ultra only
//   "BadLod"       a LOD 1 rigged to three bones
//   "ManyBones"    a skeleton of 49 bones
//   "MaxBones"     a skeleton of 48 bones
//   "Empty"        a skeleton and no geometry
//   "StaticMat"    the buoy drawn with the static "Default" material
//
// and static models of the tiny hull: "Hull" ("Default"), "GlassHull" (the
// modulate-blended "Glass") and "MatteHull" ("Matte", which casts no shadow).
// "Default", "DefaultAnimated" and "Glass" take part in ambient occlusion.
//
// Skeleton-swapped documents reuse the buoy's meshes (bone indices 0 and 1).
#include "KyReadRest.h"
#include "KyAnimatedModelAsset.h"
#include "KyAnimationAsset.h"
#include "KyAssetFactory.h"
#include "KyMaterialAsset.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyGfxUtil.h"
#include "KyStaticModelAsset.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

class KyAnimatedModelContent {
public:
    static void registerTypes() {
        KyAssetFactory* factory = KyAssetFactory::instance();
        factory->registerType("KyMaterialAsset", &KyMaterialAsset::create, &KyMaterialAsset::schema,
                              &KyMaterialAsset::bake, KyMaterialAsset::kVersion, true);
        factory->registerType("KyStaticModelAsset", &KyStaticModelAsset::create, &KyStaticModelAsset::schema,
                              &KyStaticModelAsset::bake, KyStaticModelAsset::kVersion, true);
        factory->registerType("KyAnimatedModelAsset", &KyAnimatedModelAsset::create, &KyAnimatedModelAsset::schema,
                              &KyAnimatedModelAsset::bake, KyAnimatedModelAsset::kVersion, true);
        factory->registerType("KyAnimationAsset", &KyAnimationAsset::create, &KyAnimationAsset::schema,
                              &KyAnimationAsset::bake, KyAnimationAsset::kVersion, true);
        factory->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema, &KyShaderAsset::bake,
                              KyShaderAsset::kVersion, true);
    }

    // The buoy document with its skeleton replaced by a chain of `bones` bones.
    static std::string buoyWithBones(const std::string& buoy, int bones) {
        std::ostringstream s;
        s << "{\"KyAnimatedModel\": {\"Skeleton\": [";
        for (int i = 0; i < bones; ++i) {
            if (i) s << ", ";
            s << "{\"Name\": \"B" << i << "\"";
            if (i) s << ", \"ParentIndex\": " << (i - 1);
            s << ", \"Transform\": {\"T\": [0, 0, " << (0.05 * i) << "]}}";
        }
        s << "], " << buoy.substr(buoy.find("\"Meshes\""));
        return s.str();
    }

    void start() {
        char pattern[] = "/tmp/kyanimmodelXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        std::filesystem::create_directories(m_root + "Data");
        std::filesystem::copy(std::string(KY_SOURCE_DIR) + "/data/Data/Shaders", m_root + "Data/Shaders",
                              std::filesystem::copy_options::recursive);
        for (const char* f : {"Data/AssetLists/Shaders.json", "Data/Models/Buoy.json", "Data/Models/BuoySway.json",
                              "Data/Models/TinyHull.json"}) {
            std::filesystem::create_directories(std::filesystem::path(m_root + f).parent_path());
            std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/" + f, m_root + f);
        }
        std::ifstream in(m_root + "Data/Models/Buoy.json", std::ios::binary);
        const std::string buoy = kyReadRest(in);
        write("Data/Models/ThreeBones.json", buoyWithBones(buoy, 3));
        write("Data/Models/ManyBones.json", buoyWithBones(buoy, 49));
        write("Data/Models/MaxBones.json", buoyWithBones(buoy, 48));
        write("Data/Models/Empty.json", R"js({"KyAnimatedModel": {"Skeleton": [{"Name": "Root"}], "Meshes": []}})js");
        write("GameInfo.json", R"js({"Package": {"Assets": "Data/AssetLists/Assets.json"}})js");
        write("Data/AssetLists/Assets.json", R"js({"KyShaderAsset": "Data/AssetLists/Shaders.json",
                                                   "KyMaterialAsset": "Data/AssetLists/Materials.json",
                                                   "KyAnimationAsset": "Data/AssetLists/Animations.json",
                                                   "KyStaticModelAsset": "Data/AssetLists/StaticModels.json",
                                                   "KyAnimatedModelAsset": "Data/AssetLists/AnimatedModels.json"})js");
        write("Data/AssetLists/Materials.json", R"js({
          "Default": {"File": "Data/Shaders/Model.json", "HBAO": true},
          "DefaultAnimated": {"File": "Data/Shaders/AnimatedModel.json", "HBAO": true},
          "Glass": {"File": "Data/Shaders/Model.json", "BlendMode": "Modulate", "HBAO": true},
          "Matte": {"File": "Data/Shaders/Model.json", "CastShadows": false}})js");
        write("Data/AssetLists/StaticModels.json", R"js({
          "Hull": {"File": "Data/Models/TinyHull.json", "Hull": "Default"},
          "GlassHull": {"File": "Data/Models/TinyHull.json", "Hull": "Glass"},
          "MatteHull": {"File": "Data/Models/TinyHull.json", "Hull": "Matte"}})js");
        write("Data/AssetLists/Animations.json", R"js({"BuoySway": {"File": "Data/Models/BuoySway.json"}})js");
        write("Data/AssetLists/AnimatedModels.json", R"js({
          "Buoy": {"File": "Data/Models/Buoy.json"},
          "BuoyLevels": {"File": "Data/Models/Buoy.json", "File LOD 1": "Data/Models/Buoy.json",
                         "File Ultra": "Data/Models/Buoy.json", "LOD 1 Start Dist": 20, "LOD 2 Start Dist": 60},
          "BuoyUltra": {"File": "Data/Models/Buoy.json", "File Ultra": "Data/Models/Buoy.json"},
          "BadLod": {"File": "Data/Models/Buoy.json", "File LOD 1": "Data/Models/ThreeBones.json"},
          "ManyBones": {"File": "Data/Models/ManyBones.json"},
          "MaxBones": {"File": "Data/Models/MaxBones.json"},
          "Empty": {"File": "Data/Models/Empty.json"},
          "StaticMat": {"File": "Data/Models/Buoy.json", "Buoy": "Default"}})js");
        m_file.create();
        m_file->init(m_root, "");
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerTypes, "Full"));
    }
    void stop() {
        m_factory.reset();
        m_file.reset();
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
        m_root.clear();
    }
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << text;
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyAssetFactory> m_factory;
};

class KyAnimatedModelFixture : public testing::Test, protected KyAnimatedModelContent {
protected:
    void SetUp() override {
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
        start();
        if (HasFatalFailure()) return;
        m_util.create();
        ASSERT_TRUE(m_util->init());
    }
    void TearDown() override {
        m_util.reset();
        stop();
        m_gfx.reset();
    }
    // A fresh factory over the root's current lists (after a test rewrote
    // some), with the drawing utilities restarted around it: they hold
    // shader assets of the factory.
    void restartFactory() {
        m_util.reset();
        m_factory.reset();
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerTypes, "Full"));
        m_util.create();
        ASSERT_TRUE(m_util->init());
    }

    std::unique_ptr<KyNullGfx> m_gfx;
    KyScopedComponent<KyGfxUtil> m_util;
};
