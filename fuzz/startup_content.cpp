// libs: ky_assets
// The content start-up reads from the content folder: "GameInfo.json", the
// asset lists it names and the "ConfigDB" database, through the asset
// factory's init and its ConfigDB read, as the program does. The input is
// four texts, each ended by a zero byte (an empty one is left out):
// GameInfo.json, the list of asset lists, the database list, ConfigDB.
// Any text either fails init cleanly or gives a factory whose databases all
// read or fail, and which releases every asset it made.
#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyGenericDataAsset.h"
#include "KyPosixFile.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string g_root;

void registerDBs() {
    KyAssetFactory::instance()->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema,
                                             &KyGenericDataAsset::bake, KyDBAsset::kVersion, true);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kyfuzzstartupXXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_root = std::string(pattern) + "/";
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_root, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size && parts.size() <= 4; ++i) {
        if (data[i] == 0) parts.emplace_back();
        else parts.back().push_back(char(data[i]));
    }
    parts.resize(4);
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
    fs::create_directories(fs::path(g_root) / "Data/AssetLists");
    fs::create_directories(fs::path(g_root) / "Data/DBs");
    const char* files[] = {"GameInfo.json", "Data/AssetLists/Assets.json", "Data/AssetLists/DBs.json",
                           "Data/DBs/ConfigDB.json"};
    for (size_t i = 0; i < 4; ++i)
        if (!parts[i].empty()) std::ofstream(g_root + files[i], std::ios::binary) << parts[i];

    KyPosixFile* file = KyPosixFile::create();
    if (!file->init(g_root, "")) std::abort();
    KyAssetFactory* factory = KyAssetFactory::create();
    if (factory->init(&registerDBs, "Full")) {
        KyJsonContainer config;
        KyAssetFactory::loadConfigDB(config);
        for (const std::string& name : factory->getAssetNames("KyDBAsset"))
            if (KyAsset* db = factory->createAsset("KyDBAsset", name.c_str())) factory->releaseAsset(db);
        if (!factory->getLoadedAssets().empty()) std::abort();
    }
    factory->preRelease();
    factory->release();
    factory->resetInstance();
    delete factory;
    file->release();
    file->resetInstance();
    delete file;
    return 0;
}
