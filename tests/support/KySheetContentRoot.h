#pragma once
// A throw-away content root under /tmp holding spreadsheets given as text
// (name → tab-separated text, listed as the package would list them), with
// the file service and an asset factory that knows only the spreadsheet
// type started over it. Sheets bake on first use. Everything goes with the
// object.
#include "KyAssetFactory.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KySpreadsheetAsset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

class KySheetContentRoot {
public:
    explicit KySheetContentRoot(std::initializer_list<std::pair<std::string, std::string>> sheets) {
        std::string pattern = "/tmp/kysheetsXXXXXX";
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "no folder in /tmp";
            return;
        }
        m_root = pattern + "/";
        std::filesystem::create_directories(m_root + "Data/AssetLists");
        std::filesystem::create_directories(m_root + "Data/Spreadsheets");
        std::string list = "{";
        for (const auto& [name, text] : sheets) {
            std::ofstream(m_root + "Data/Spreadsheets/" + name + ".tsv", std::ios::binary) << text;
            list += std::string(list.size() > 1 ? ", " : "") + "\"" + name + "\": {\"File\": \"Data/Spreadsheets/" +
                    name + ".tsv\"}";
        }
        std::ofstream(m_root + "Data/AssetLists/Spreadsheets.json") << list << "}";
        std::ofstream(m_root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(m_root + "Data/AssetLists/Assets.json")
            << R"({"KySpreadsheetAsset": "Data/AssetLists/Spreadsheets.json"})";
        m_file.create()->init(m_root, "");
        m_factory.create();
        EXPECT_TRUE(m_factory->init(&registerTypes, "Full"));
    }
    ~KySheetContentRoot() {
        m_factory.reset();
        m_file.reset();
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }
    KySheetContentRoot(const KySheetContentRoot&) = delete;
    KySheetContentRoot& operator=(const KySheetContentRoot&) = delete;

    KyAssetFactory* factory() { return m_factory.get(); }

private:
    static void registerTypes() {
        KyAssetFactory::instance()->registerType("KySpreadsheetAsset", &KySpreadsheetAsset::create,
                                                 &KySpreadsheetAsset::schema, &KySpreadsheetAsset::bake,
                                                 KySpreadsheetAsset::kVersion, true);
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyAssetFactory> m_factory;
};
