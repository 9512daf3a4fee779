#pragma once
// What the game graphics utility's tests share: a content root with the
// shaders and lines textures of data/ and decal and number pictures written
// by the test (and, when asked, the sample models and their materials), and
// the services it draws through (those of the composer tests, then
// KyGameGfxUtil).
#include "KyReadRest.h"
#include "KyComposerTestContent.h"

#include "KyAnimatedModelAsset.h"
#include "KyGameGfxUtil.h"
#include "KyTextureAsset.h"
#include "KyTextureDataAsset.h"

#include <cstdint>
#include <functional>
#include <vector>

// A 32-bit TGA of w × h pixels, rows given top first; pixel(x, y) → RGBA.
inline void kyGameGfxWriteTga(const std::string& path, int w, int h,
                              const std::function<KyColor(int x, int y)>& pixel) {
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8),
                                  uint8_t(h), uint8_t(h >> 8), 32, 8};
    for (int row = h - 1; row >= 0; --row)  // bottom row first
        for (int x = 0; x < w; ++x) {
            const KyColor c = pixel(x, row);
            bytes.insert(bytes.end(), {c.b, c.g, c.r, c.a});
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The number pictures' weights and the decal's colours the tests compose.
inline KyColor kyGameGfxNumberPixel(int x, int y) {
    return KyColor(uint8_t(x * 4), uint8_t(255 - y * 4), uint8_t((x + y) * 2), 200);
}
inline KyColor kyGameGfxDecalPixel(int x, int y) { return KyColor(uint8_t(x * 3), uint8_t(y * 5), 90, 255); }

struct KyGameGfxTestRoot {
    // `skipShader`: a shader name left out of the list. With `shipped` the
    // decal and number pictures are data/'s instead of the test's; with
    // `withModels` data/'s models, materials and model lists come too
    // (register their types with kyGameGfxTestRegisterModelTypes).
    explicit KyGameGfxTestRoot(const std::string& skipShader = "", bool shipped = false, bool withModels = false) {
        char pattern[] = "/tmp/kygamegfxXXXXXX";
        if (!mkdtemp(pattern)) return;
        path = std::string(pattern) + "/";
        namespace fs = std::filesystem;
        fs::create_directories(path + "Data/AssetLists");
        fs::create_directories(path + "Data/Textures/UI");
        fs::create_directories(path + "Data/Textures/Decals/Numbers");
        fs::copy(KY_SOURCE_DIR "/data/Data/Shaders", path + "Data/Shaders", fs::copy_options::recursive);
        std::ifstream in(KY_SOURCE_DIR "/data/Data/AssetLists/Shaders.json");
        std::string list = kyReadRest(in);
        if (!skipShader.empty()) {
            const std::string line = "\"" + skipShader + "\": {\"File\": \"Data/Shaders/" + skipShader + ".json\"}";
            const size_t at = list.find(line);
            // Its comma goes with it: the one after, or before the last entry.
            if (at != std::string::npos) {
                if (list[at + line.size()] == ',') {
                    list.erase(at, line.size() + 1);
                } else {
                    const size_t comma = list.rfind(',', at);
                    list.erase(comma, at + line.size() - comma);
                }
            }
        }
        std::ofstream(path + "Data/AssetLists/Shaders.json") << list;
        for (const char* t : {"Video_Lines", "Video_LinesAR"})
            fs::copy_file(std::string(KY_SOURCE_DIR "/data/Data/Textures/UI/") + t + ".tga",
                          path + "Data/Textures/UI/" + t + ".tga");
        std::ofstream(path + "Data/AssetLists/Textures.json")
            << R"({"UI/Video_Lines": {"File": "Data/Textures/UI/Video_Lines.tga"},
                  "UI/Video_LinesAR": {"File": "Data/Textures/UI/Video_LinesAR.tga"}})";
        if (shipped) {
            fs::remove_all(path + "Data/Textures/Decals");
            fs::copy(KY_SOURCE_DIR "/data/Data/Textures/Decals", path + "Data/Textures/Decals",
                     fs::copy_options::recursive);
            fs::copy_file(KY_SOURCE_DIR "/data/Data/AssetLists/TextureData.json",
                          path + "Data/AssetLists/TextureData.json");
        } else {
            writePictures();
        }
        std::ofstream(path + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::string lists = R"({"KyShaderAsset": "Data/AssetLists/Shaders.json",
            "KyTextureAsset": "Data/AssetLists/Textures.json", "KyTextureDataAsset": "Data/AssetLists/TextureData.json")";
        if (withModels) {
            fs::copy(KY_SOURCE_DIR "/data/Data/Models", path + "Data/Models", fs::copy_options::recursive);
            for (const char* list : {"Materials.json", "StaticModels.json", "AnimatedModels.json"})
                fs::copy_file(std::string(KY_SOURCE_DIR "/data/Data/AssetLists/") + list,
                              path + "Data/AssetLists/" + list);
            lists += R"(, "KyMaterialAsset": "Data/AssetLists/Materials.json",
                "KyStaticModelAsset": "Data/AssetLists/StaticModels.json",
                "KyAnimatedModelAsset": "Data/AssetLists/AnimatedModels.json")";
        }
        std::ofstream(path + "Data/AssetLists/Assets.json") << lists << "}";
    }
    ~KyGameGfxTestRoot() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;

private:
    void writePictures() {
        // Decals/Wide and number 07 are 64 × 32; Decals/Small and number 05
        // 32 × 32; Decals/Odd is 24 × 16 (its composite is not a power of two).
        kyGameGfxWriteTga(path + "Data/Textures/Decals/Wide.tga", 64, 32, kyGameGfxDecalPixel);
        kyGameGfxWriteTga(path + "Data/Textures/Decals/Small.tga", 32, 32, kyGameGfxDecalPixel);
        kyGameGfxWriteTga(path + "Data/Textures/Decals/Odd.tga", 24, 16, kyGameGfxDecalPixel);
        kyGameGfxWriteTga(path + "Data/Textures/Decals/Numbers/07.tga", 64, 32, kyGameGfxNumberPixel);
        kyGameGfxWriteTga(path + "Data/Textures/Decals/Numbers/05.tga", 32, 32, kyGameGfxNumberPixel);
        std::ofstream(path + "Data/AssetLists/TextureData.json")
            << R"({"Decals/Wide": {"File": "Data/Textures/Decals/Wide.tga"},
                  "Decals/Small": {"File": "Data/Textures/Decals/Small.tga"},
                  "Decals/Odd": {"File": "Data/Textures/Decals/Odd.tga"},
                  "Decals/Numbers/07": {"File": "Data/Textures/Decals/Numbers/07.tga"},
                  "Decals/Numbers/05": {"File": "Data/Textures/Decals/Numbers/05.tga"}})";
    }
};

inline void kyGameGfxTestRegisterTextureTypes() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    factory->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                          KyTextureAsset::kVersion, true);
    factory->registerType("KyTextureDataAsset", &KyTextureDataAsset::create, &KyTextureDataAsset::schema,
                          &KyTextureDataAsset::bake, KyTextureDataAsset::kVersion, true);
}

inline void kyGameGfxTestRegisterTypes() {
    kyComposerTestRegisterShaders();
    kyGameGfxTestRegisterTextureTypes();
}

// Those types and the materials, static and animated models.
inline void kyGameGfxTestRegisterModelTypes() {
    kyComposerTestRegisterModelTypes();
    kyGameGfxTestRegisterTextureTypes();
    KyAssetFactory::instance()->registerType("KyAnimatedModelAsset", &KyAnimatedModelAsset::create,
                                             &KyAnimatedModelAsset::schema, &KyAnimatedModelAsset::bake,
                                             KyAnimatedModelAsset::kVersion, true);
}

// The composer tests' services with the game utility created after them.
struct KyGameGfxTestServices : KyComposerTestServices {
    explicit KyGameGfxTestServices(const std::string& root, void (*registerTypes)() = &kyGameGfxTestRegisterTypes)
        : KyComposerTestServices(root, kComposerTestSettings, registerTypes) {
        game.create();
        initOk = game->init();
    }
    ~KyGameGfxTestServices() { game.reset(); }
    KyScopedComponent<KyGameGfxUtil> game;
    bool initOk = false;
};
