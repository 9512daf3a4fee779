#pragma once
// A tiny content root for the fuzz targets whose readers look things up in
// the game's databases: the given DB files under a fresh temporary root,
// listed for the asset factory, with the file service and the asset factory
// started on it for the life of the process (the folder goes at exit).
// Call once, from LLVMFuzzerInitialize.
#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyGenericDataAsset.h"
#include "KyPosixFile.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kyfuzz {

inline std::string& contentRoot() {
    static std::string root;
    return root;
}

inline void writeContentFile(const std::string& path, const std::string& text) {
    const std::string full = contentRoot() + path;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << text;
}

// dbs: name and JSON text of each database. extraAssetLists: more
// "type": "list file" members of the asset list, with their files written
// by the caller through writeContentFile before the factory opens them.
inline void startContent(const std::vector<std::pair<std::string, std::string>>& dbs,
                         const std::string& extraAssetLists = std::string(),
                         KyStartupParams::Callback registerTypes = nullptr) {
    char pattern[] = "/tmp/kyfuzzcontentXXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    contentRoot() = std::string(pattern) + "/";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(contentRoot(), ec);
    });
    writeContentFile("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
    writeContentFile("Data/AssetLists/Assets.json",
                     R"({"KyDBAsset": "Data/AssetLists/DBs.json")" + extraAssetLists + "}");
    std::string list = "{";
    for (const auto& [name, text] : dbs) {
        if (list.size() > 1) list += ", ";
        list += "\"" + name + "\": {\"File\": \"Data/DBs/" + name + ".json\"}";
        writeContentFile("Data/DBs/" + name + ".json", text);
    }
    writeContentFile("Data/AssetLists/DBs.json", list + "}");
    KyPosixFile* file = KyPosixFile::create();
    if (!file->init(contentRoot(), "")) std::abort();
    static KyStartupParams::Callback s_register = nullptr;
    s_register = registerTypes;
    KyAssetFactory* factory = KyAssetFactory::create();
    if (!factory->init(
            [] {
                KyAssetFactory::instance()->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema,
                                                         &KyGenericDataAsset::bake, KyDBAsset::kVersion, true);
                if (s_register) s_register();
            },
            "Full"))
        std::abort();
}

}  // namespace kyfuzz
