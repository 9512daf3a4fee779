#pragma once
// A content root for the UI entity and screen tests: the shipped shaders,
// font, string tables, "FontDB", UI textures and screen projects copied from
// data/ into a temporary folder (their bakes land there too), on the device
// the caller brings, with the render-command queue, the drawing utilities,
// the string and font databases, the UI component (authoring size 1620 x
// 1080) and an entity factory that knows the UI's types on top; a test may
// add databases and projects of its own. The particle textures are listed
// too, for screens with effects.
#include "KyAssetFactory.h"
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyFontAsset.h"
#include "KyFontDB.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonReader.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyStringDB.h"
#include "KyTextureAsset.h"
#include "KyTextureDataAsset.h"
#include "KyTransitionEntity.h"
#include "KyTypeRegistry.h"
#include "KyUI.h"
#include "KyUIRegistration.h"
#include "KyUIScreenEntity.h"
#include "KyUITransitions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

inline void registerUIScreenTestTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema, &KyShaderAsset::bake,
                    KyShaderAsset::kVersion, true);
    f->registerType("KyFontAsset", &KyFontAsset::create, &KyFontAsset::schema, &KyFontAsset::bake,
                    KyFontAsset::kVersion, true);
    f->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                    KyTextureAsset::kVersion, true);
    f->registerType("KyProjectAsset", &KyProjectAsset::create, &KyProjectAsset::schema, &KyProjectAsset::bake,
                    KyProjectAsset::kVersion, true);
    f->registerType("KyTextureDataAsset", &KyTextureDataAsset::create, &KyTextureDataAsset::schema,
                    &KyTextureDataAsset::bake, KyTextureDataAsset::kVersion, true);
}

class KyUIScreenTestContent {
public:
    // After the device exists. False (with a test failure) when the root or
    // a component does not come up.
    bool open() {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/kyuiscreenXXXXXX";
        if (!mkdtemp(pattern)) {
            ADD_FAILURE() << "no temporary folder";
            return false;
        }
        root = std::string(pattern) + "/";
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        for (const char* dir : {"Data/Shaders", "Data/Fonts", "Data/Strings", "Data/Textures/UI", "Data/Textures/Pfx",
                                "Projects/Screens"}) {
            fs::create_directories(root + dir);
            fs::copy(data / dir, root + dir, fs::copy_options::recursive);
        }
        fs::create_directories(root + "Data/DBs");
        fs::create_directories(root + "Data/AssetLists");
        for (const char* f : {"Data/AssetLists/Shaders.json", "Data/AssetLists/Strings.json",
                              "Data/AssetLists/Fonts.json", "Data/DBs/FontDB.json", "Data/DBs/EntityFactoryDB.json",
                              "Data/Textures/Test.tga"})
            fs::copy_file(data / f, root + f);
        std::string dbList = R"({"FontDB": {"File": "Data/DBs/FontDB.json"}, "EntityFactoryDB": {"File": "Data/DBs/EntityFactoryDB.json"})";
        for (const auto& [name, text] : extraDBs) {
            const std::string file = "Data/DBs/" + name + ".json";
            if (text.empty())
                fs::copy_file(data / file, root + file, fs::copy_options::overwrite_existing);
            else
                std::ofstream(root + file) << text;
            dbList += ", \"" + name + "\": {\"File\": \"" + file + "\"}";
        }
        std::ofstream(root + "Data/AssetLists/DBs.json") << dbList << "}";
        std::ofstream(root + "Data/AssetLists/Textures.json")
            << R"({"Test": {"File": "Data/Textures/Test.tga"},
                  "UI/BorderInside": {"File": "Data/Textures/UI/BorderInside.tga"},
                  "UI/BorderOutside": {"File": "Data/Textures/UI/BorderOutside.tga"},
                  "UI/Logo": {"File": "Data/Textures/UI/Logo.tga"},
                  "UI/Panel": {"File": "Data/Textures/UI/Panel.tga"},
                  "UIMacro/ToastImage": {"File": "Data/Textures/UI/Logo.tga"},
                  "UI/KeysArrows": {"File": "Data/Textures/UI/KeysArrows.tga"},
                  "UI/KeySpace": {"File": "Data/Textures/UI/KeySpace.tga"},
                  "Pfx/Mist": {"File": "Data/Textures/Pfx/Mist.tga"})";
        for (const auto& [name, file] : extraTextures) {
            fs::create_directories(fs::path(root + file).parent_path());
            fs::copy_file(data / file, root + file, fs::copy_options::overwrite_existing);
            std::ofstream(root + "Data/AssetLists/Textures.json", std::ios::app)
                << ", \"" << name << "\": {\"File\": \"" << file << "\"}";
        }
        std::ofstream(root + "Data/AssetLists/Textures.json", std::ios::app) << "}";
        std::string dataList;
        for (const auto& [name, file] : extraTextureData) {
            fs::create_directories(fs::path(root + file).parent_path());
            fs::copy_file(data / file, root + file, fs::copy_options::overwrite_existing);
            dataList += std::string(dataList.empty() ? "" : ", ") + "\"" + name + "\": {\"File\": \"" + file + "\"}";
        }
        std::ofstream(root + "Data/AssetLists/TextureData.json") << "{" << dataList << "}";
        std::string projectList = R"({"Screens/Loading": {"File": "Projects/Screens/Loading.kyprj"},
                  "Screens/WindowsSnapView": {"File": "Projects/Screens/WindowsSnapView.kyprj"},
                  "Screens/MessageBoxSimpleA": {"File": "Projects/Screens/MessageBoxSimpleA.kyprj"},
                  "Screens/MessageBoxSimpleAB": {"File": "Projects/Screens/MessageBoxSimpleAB.kyprj"},
                  "Screens/MessageBoxWait": {"File": "Projects/Screens/MessageBoxWait.kyprj"},
                  "Screens/DialogQuitRace": {"File": "Projects/Screens/DialogQuitRace.kyprj"},
                  "Screens/Challenge_DownloadToast": {"File": "Projects/Screens/Challenge_DownloadToast.kyprj"})";
        fs::create_directories(root + "Projects/Test");
        int extra = 0;
        for (const auto& [name, text] : extraProjects) {
            const std::string file = "Projects/Test/Project" + std::to_string(extra++) + ".kyprj";
            std::ofstream(root + file) << text;
            projectList += ", \"" + name + "\": {\"File\": \"" + file + "\"}";
        }
        std::ofstream(root + "Data/AssetLists/Projects.json") << projectList << "}";
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json")
            << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyFontAsset": "Data/AssetLists/Fonts.json",
                  "KyStringAsset": "Data/AssetLists/Strings.json", "KyDBAsset": "Data/AssetLists/DBs.json",
                  "KyTextureAsset": "Data/AssetLists/Textures.json", "KyProjectAsset": "Data/AssetLists/Projects.json",
                  "KyTextureDataAsset": "Data/AssetLists/TextureData.json"})";
        file.create();
        file->init(root, "");
        factory.create();
        if (!factory->init(&registerUIScreenTestTypes, "Full")) return fail("asset factory");
        sort.create();
        if (!sort->init(renderThread)) return fail("render-command queue");
        sort->postInit();
        util.create();
        if (!util->init() || !util->getFontDraw().isLoaded()) return fail("drawing utilities and font shaders");
        strings.create();
        if (!strings->init()) return fail("string database");
        fonts.create();
        if (!fonts->init()) return fail("font database");
        ui.create();
        ui->setAuthoringSize(1620.0f, 1080.0f);
        entities.create();
        entities->init();
        KyTypeRegistry registry;
        registry.addEntityType<KyContainerEntity>();
        registerUITypes(registry);
        for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes())
            entities->registerCreateFunction(type.name.c_str(), type.create);
        return true;
    }
    void close() {
        entities.reset();
        ui.reset();
        fonts.reset();
        strings.reset();
        util.reset();
        sort.reset();
        factory.reset();
        file.reset();
        if (!root.empty()) std::filesystem::remove_all(root);
        root.clear();
    }
    ~KyUIScreenTestContent() { close(); }

    // After open: makes every entity type of `registry` known, loads the
    // screen project `name`, initialises it and brings its widgets in, with
    // the focus it asks for at start committed. Null (after a failure the
    // test reports) when the project cannot be loaded or has no screen root.
    KyProject* showScreen(const char* name, const KyTypeRegistry& registry) {
        for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes())
            entities->registerCreateFunction(type.name.c_str(), type.create);
        KyProjectAsset* asset = factory->createAsset<KyProjectAsset>(name);
        if (!asset) {
            ADD_FAILURE() << "no screen project " << name;
            return nullptr;
        }
        KyProject* project = new KyProject();
        const bool loaded = project->load(asset);
        factory->releaseAsset(asset);
        if (loaded) project->initialize();
        if (!loaded || !project->getRootEntity() || !project->getRootEntity()->isA<KyUIScreenEntity>()) {
            ADD_FAILURE() << "screen project " << name << " did not load to a screen";
            releaseScreen(project);
            return nullptr;
        }
        KyUITransitions::transitionIn(project->getRootEntity());
        ui->commitFocus(0.0f);
        return project;
    }
    // Releases a project of showScreen once the queue holds nothing of it.
    void releaseScreen(KyProject*& project) {
        if (!project) return;
        project->release();
        sort->flush();
        project->removeRef();
        project = nullptr;
    }

    // Set before open: further databases by name (their JSON text, or empty
    // for the shipped file of that name) and screen projects by asset name
    // (the project file's text).
    std::map<std::string, std::string> extraDBs;
    std::map<std::string, std::string> extraProjects;
    // Further textures by asset name: the file of data/ to copy.
    std::map<std::string, std::string> extraTextures;
    // Texture data (pictures read on the CPU) by asset name, likewise.
    std::map<std::string, std::string> extraTextureData;
    // Set before open: the render-command queue draws on its own thread.
    bool renderThread = false;

    std::string root;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyGfxUtil> util;
    KyScopedComponent<KyStringDB> strings;
    KyScopedComponent<KyFontDB> fonts;
    KyScopedComponent<KyUI> ui;
    KyScopedComponent<KyEntityFactory> entities;

private:
    bool fail(const char* what) {
        ADD_FAILURE() << what;
        return false;
    }
};
