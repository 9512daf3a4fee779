#pragma once
// What the game-type tests share: a JSON file read as a document, the data,
// spreadsheet, project and workspace asset types registered with the
// factory, and a throw-away content root holding chosen sample databases,
// spreadsheets and levels of data/ (the levels without their companions),
// listed as the package would list them. The root is removed with the object.
#include "KyReadRest.h"
#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyGenericDataAsset.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyProjectAsset.h"
#include "KySpreadsheetAsset.h"
#include "KyWorkspaceAsset.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

// A file that does not parse fails the calling test and gives the null document.
inline KyJsonContainer readJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text = kyReadRest(in);
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << path << ": " << reader.getErrorText();
    return doc;
}

inline void registerGameDataAssetTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema, &KyGenericDataAsset::bake,
                    KyDBAsset::kVersion, true);
    f->registerType("KySpreadsheetAsset", &KySpreadsheetAsset::create, &KySpreadsheetAsset::schema,
                    &KySpreadsheetAsset::bake, KySpreadsheetAsset::kVersion, true);
    f->registerType("KyProjectAsset", &KyProjectAsset::create, &KyProjectAsset::schema, &KyProjectAsset::bake,
                    KyProjectAsset::kVersion, true);
    f->registerType("KyWorkspaceAsset", &KyWorkspaceAsset::create, &KyWorkspaceAsset::schema,
                    &KyWorkspaceAsset::bake, KyWorkspaceAsset::kVersion, true);
}

class KyGameContentRoot {
public:
    // `prefix` names the folder in /tmp; `dbs` are names in data/Data/DBs or,
    // for the game's tables, in data/Data/Spreadsheets; `levels` names in
    // data/Projects/Games. Empty root when /tmp is unusable.
    KyGameContentRoot(const char* prefix, std::initializer_list<const char*> dbs,
                      std::initializer_list<const char*> levels) {
        namespace fs = std::filesystem;
        std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        root = pattern + "/";
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(root + "Data/AssetLists");
        fs::create_directories(root + "Data/DBs");
        fs::create_directories(root + "Data/Spreadsheets");
        fs::create_directories(root + "Projects/Games");
        std::string dbList = "{", sheetList = "{";
        for (const char* db : dbs) {
            const std::string sheet = std::string("Data/Spreadsheets/") + db + ".tsv";
            if (fs::exists(data / sheet)) {
                fs::copy_file(data / sheet, root + sheet);
                sheetList += std::string(sheetList.size() > 1 ? "," : "") + "\"" + db + "\": {\"File\": \"" + sheet + "\"}";
                continue;
            }
            fs::copy_file(data / "Data/DBs" / (std::string(db) + ".json"), root + "Data/DBs/" + db + ".json");
            dbList += std::string(dbList.size() > 1 ? "," : "") + "\"" + db + "\": {\"File\": \"Data/DBs/" + db +
                      ".json\"}";
        }
        write("Data/AssetLists/DBs.json", dbList + "}");
        write("Data/AssetLists/Spreadsheets.json", sheetList + "}");
        std::string levelList = "{";
        for (const char* level : levels) {
            fs::copy_file(data / "Projects/Games" / (std::string(level) + ".kyprj"),
                          root + "Projects/Games/" + level + ".kyprj");
            levelList += std::string(levelList.size() > 1 ? "," : "") + "\"Games/" + level +
                         "\": {\"File\": \"Projects/Games/" + level + ".kyprj\"}";
        }
        write("Data/AssetLists/Projects.json", levelList + "}");
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyDBAsset": "Data/AssetLists/DBs.json",
            "KySpreadsheetAsset": "Data/AssetLists/Spreadsheets.json",
            "KyProjectAsset": "Data/AssetLists/Projects.json"})");
    }
    ~KyGameContentRoot() {
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    KyGameContentRoot(const KyGameContentRoot&) = delete;
    KyGameContentRoot& operator=(const KyGameContentRoot&) = delete;

    void write(const std::string& name, const std::string& text) const { std::ofstream(root + name) << text; }

    std::string root;  // ends with '/'
};
