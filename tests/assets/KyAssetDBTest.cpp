/*
 * Checks how an asset catalogue is built from JSON source lists or from a package, and how
 * packaged bytes are read back through it. The fixture loads one GameInfo container that the
 * source-based tests share, filtering it by SKU. One test writes a source catalogue into a package
 * under "Assets/AssetData" and reloads it, so both routes are compared. Others hand-build the
 * binary list byte by byte, to pin its layout, or layer an expansion package over a main one.
 */
#include "KyAssetDB.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyMemoryReadStream.h"
#include "KyPackageWriter.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kSources = std::string(KY_TEST_DATA_DIR) + "/assets/Sources/";
// KyTextureAsset is registered but yields no names from these sources, which the filter test
// relies on.
const std::vector<std::string> kRegistered = {"KyStringAsset", "KyDBAsset", "KyTextureAsset"};

class KyAssetDBTest : public testing::Test {
protected:
    void SetUp() override {
        // A file system instance that already exists is reused. Only when there is none does the
        // fixture create its own, and then it must do so before the first load.
        if (!KyFile::instance()) {
            m_file.create();
            m_file->init("", "");
        }
        ASSERT_TRUE(KyJsonReader().loadFromFile(m_gameInfo, kSources + "GameInfo.json"));
    }
    void TearDown() override {
        m_file.reset();
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. Bad text is
    // reported as a failure, yet the container is still returned and the test goes on.
    KyJsonContainer parse(const char* text) {
        KyJsonContainer c;
        KyJsonReader r;
        EXPECT_TRUE(r.loadFromString(c, text)) << r.getErrorText();
        return c;
    }

    KyScopedComponent<KyPosixFile> m_file;
    KyJsonContainer m_gameInfo;
};


}  // namespace

TEST_F(KyAssetDBTest, FilterRulesChooseAssetsPerSku) {
    KyAssetDB full;
    ASSERT_TRUE(full.loadFromSources(m_gameInfo, kSources, "Full", kRegistered));
    // Names from sources are expected in alphabetical order, whereas names read from a package
    // keep the list's order.
    EXPECT_EQ(full.getAssetNames("KyDBAsset"), (std::vector<std::string>{"ConfigDB", "InputDB", "Unruled"}));
    EXPECT_EQ(full.findAssetInfo("KyDBAsset", "MobileTuning"), nullptr);

    KyAssetDB mobile;
    ASSERT_TRUE(mobile.loadFromSources(m_gameInfo, kSources, "MobileFree", kRegistered));
    EXPECT_NE(mobile.findAssetInfo("KyDBAsset", "MobileTuning"), nullptr);

    // "#Filter" is not applied under the SKU "Editor".
    KyAssetDB editor;
    ASSERT_TRUE(editor.loadFromSources(m_gameInfo, kSources, "Editor", kRegistered));
    EXPECT_EQ(editor.getAssetNames("KyDBAsset"),
              (std::vector<std::string>{"ConfigDB", "InputDB", "MobileTuning", "Unruled"}));
    EXPECT_EQ(editor.getSku(), "Editor");
    // Listed types that are not registered are ignored.
    EXPECT_TRUE(editor.getAssetNames("KyUnregisteredAsset").empty());
    EXPECT_TRUE(editor.getAssetNames("KyTextureAsset").empty());
}

TEST_F(KyAssetDBTest, RecordsCarrySourceHashAndLanguageVariants) {
    KyAssetDB db;
    ASSERT_TRUE(db.loadFromSources(m_gameInfo, kSources, "Full", kRegistered));
    ASSERT_EQ(db.getLanguages().size(), 2);
    // Languages are held as hashes, and a language's index here is its bit in every languageMask.
    EXPECT_EQ(db.getLanguages()[1], hashFnv32("fr"));

    KyJsonContainer strings;
    ASSERT_TRUE(KyJsonReader().loadFromFile(strings, kSources + "AssetLists/Strings.json"));
    KyAssetInfo* menu = db.findAssetInfo("KyStringAsset", "Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->sourceHash, strings["Menu"].hash(0x811c9dc5u));
    EXPECT_NE(menu->sourceHash, 0u);
    // "fr" has index 1, so its bit is 1 << 1 = 2.
    EXPECT_EQ(menu->languageMask, 2u);  // fr only
    EXPECT_TRUE(db.hasLanguageVariant(*menu, "fr"));
    EXPECT_FALSE(db.hasLanguageVariant(*menu, "de"));
    EXPECT_FALSE(db.hasLanguageVariant(*menu, "en"));
    // A rule that holds for no language as for every language makes no variant.
    KyAssetInfo* credits = db.findAssetInfo("KyStringAsset", "Credits");
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->languageMask, 0u);
    // Looking an asset up does not mark it as used.
    EXPECT_FALSE(credits->used);
}

TEST_F(KyAssetDBTest, BuildFailures) {
    KyAssetDB db;
    // addSourceAssets is called directly below, so the SKU that loadFromSources takes as an
    // argument has to be set first.
    db.setSku("Full");
    EXPECT_FALSE(db.addSourceAssets("KyDBAsset", parse(R"({"": {"File": "x"}})"), m_gameInfo));
    KyAssetDB broken;
    broken.setSku("Full");
    EXPECT_FALSE(broken.addSourceAssets("KyDBAsset", parse(R"({"A": {"#Filter": "Broken"}})"), m_gameInfo));
    // A broken filter is not even parsed under "Editor".
    KyAssetDB editor;
    editor.setSku("Editor");
    // This call must succeed, as it leaves "A" in the catalogue for the duplicate check that
    // follows. Duplicates are caught across calls, not just within one list.
    EXPECT_TRUE(editor.addSourceAssets("KyDBAsset", parse(R"({"A": {"#Filter": "Broken"}})"), m_gameInfo));
    // The same key twice fails the build.
    EXPECT_FALSE(editor.addSourceAssets("KyDBAsset", parse(R"({"A": {}})"), m_gameInfo));

    KyJsonContainer noList = parse(R"({"Package": {"Assets": "AssetLists/None.json"}})");
    KyAssetDB missing;
    EXPECT_FALSE(missing.loadFromSources(noList, kSources, "Full", kRegistered));
}

TEST_F(KyAssetDBTest, AssetListRoundTripsThroughAPackage) {
    KyAssetDB source;
    ASSERT_TRUE(source.loadFromSources(m_gameInfo, kSources, "Full", kRegistered));
    KyArray<uint8_t> list;
    source.writeAssetList(list);

    KyPackageWriter w;
    w.setSku("Full");
    w.addEntry("Assets/AssetData", list.data(), uint32_t(list.size()), 1, 1);
    w.addEntry("KyStringAsset/Menu", "english", 7, 1, 3);
    // A variant's key is the base key with the language appended directly: "KyStringAsset/Menu" +
    // "fr".
    w.addEntry("KyStringAsset/Menufr", "french", 6, 1, 2);
    KyArray<uint8_t> bytes;
    w.build(bytes);
    std::string path = testing::TempDir() + "ky_assetdb_main.apf";
    ASSERT_TRUE(KyPackageWriter(w).writeFile(path.c_str()));

    KyAssetDB db;
    ASSERT_TRUE(db.loadFromPackage(path.c_str()));
    EXPECT_EQ(db.getSku(), "Full");
    EXPECT_TRUE(db.isPackaged());
    EXPECT_EQ(db.getNamesByType(), source.getNamesByType());
    KyAssetInfo* menu = db.findAssetInfo("KyStringAsset", "Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->languageMask, 2u);
    // The packaged list holds only a name and a language mask per asset, so the source hash does
    // not survive the round trip.
    EXPECT_EQ(menu->sourceHash, 0u);
    KyArray<uint8_t> data;
    ASSERT_TRUE(db.readPackagedAsset("KyStringAsset", "Menu", "fr", 1, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "french");
    EXPECT_FALSE(db.readPackagedAsset("KyStringAsset", "Menu", "de", 1, data));  // no fallback to the base entry
    EXPECT_FALSE(db.readPackagedAsset("KyStringAsset", "Menu", "", 2, data));   // other type version
    std::remove(path.c_str());
}

TEST_F(KyAssetDBTest, PackageNamesKeepTheirOrderAndTruncatedListsFail) {
    KyArray<uint8_t> list;
    // Low byte first: put32(2) appends 02 00 00 00.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) list.push_back(uint8_t(v >> (8 * i))); };
    // The do-while tests the character after pushing it, so the terminating zero is written too:
    // "Zeta" takes five bytes.
    auto putText = [&](const char* s) { do list.push_back(uint8_t(*s)); while (*s++); };
    // Layout: language count and hashes, type count, then for each type its name, its asset count
    // and a name and mask per asset.
    put32(1);
    put32(hashFnv32("fr"));
    put32(1);
    putText("KyDBAsset");
    put32(2);
    putText("Zeta");
    put32(0);
    putText("Alpha");
    put32(1);
    KyAssetDB db;
    ASSERT_TRUE(db.readAssetList(list.data(), uint32_t(list.size())));
    EXPECT_EQ(db.getAssetNames("KyDBAsset"), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(db.findAssetInfo("KyDBAsset", "Alpha")->languageMask, 1u);
    EXPECT_EQ(db.findLanguage("fr"), 0);
    // The full list is 45 bytes, so cuts 0 to 44 are tried. Even at 35, where Zeta's record is
    // complete, the catalogue must stay empty rather than keep a partial result.
    for (int32_t cut = 0; cut < list.size(); ++cut) {
        KyAssetDB part;
        EXPECT_FALSE(part.readAssetList(list.data(), uint32_t(cut))) << cut;
        EXPECT_TRUE(part.getNamesByType().empty());
    }
    // An asset count far beyond the bytes is refused before anything is allocated.
    KyArray<uint8_t> huge;
    // No languages, one type named "T", then an asset count of 0x7fffffff with no bytes after it.
    for (int b : {0, 0, 0, 0, 1, 0, 0, 0, int('T'), 0, 0xff, 0xff, 0xff, 0x7f}) huge.push_back(uint8_t(b));
    KyAssetDB h;
    EXPECT_FALSE(h.readAssetList(huge.data(), uint32_t(huge.size())));
}

TEST_F(KyAssetDBTest, ExpansionPackageServesWhatTheMainLacks) {
    auto writePackage = [](const char* file, std::vector<std::pair<std::string, std::string>> entries) {
        KyPackageWriter w;
        for (auto& [key, value] : entries) w.addEntry(key, value.data(), uint32_t(value.size()), 1, 1);
        std::string path = testing::TempDir() + file;
        EXPECT_TRUE(w.writeFile(path.c_str()));
        return path;
    };
    // "Shared" is in both packages with different contents, to show which one wins, while "Extra"
    // is only in the expansion.
    std::string main = writePackage("ky_main.apf", {{"KyDBAsset/Shared", "main"}});
    std::string expansion = writePackage("ky_expansion.apf", {{"KyDBAsset/Shared", "expansion"}, {"KyDBAsset/Extra", "extra"}});
    KyAssetDB db;
    ASSERT_TRUE(db.loadFromPackage(main.c_str()));
    EXPECT_TRUE(db.getNamesByType().empty());  // no asset list: an empty catalogue
    KyArray<uint8_t> data;
    EXPECT_FALSE(db.readPackagedAsset("KyDBAsset", "Extra", "", 1, data));
    ASSERT_TRUE(db.openExpansionPackage(expansion.c_str()));
    EXPECT_FALSE(db.openExpansionPackage(expansion.c_str()));  // already open
    // The main package is searched first, so opening an expansion cannot replace an asset the main
    // one already has.
    ASSERT_TRUE(db.readPackagedAsset("KyDBAsset", "Shared", "", 1, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "main");
    ASSERT_TRUE(db.readPackagedAsset("KyDBAsset", "Extra", "", 1, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "extra");
    KyArray<uint8_t> meta;
    EXPECT_EQ(db.readPackageMetaData(meta), KyAssetDB::kMetaDataMissing);
    std::remove(main.c_str());
    std::remove(expansion.c_str());
}

// The names are joined without a separator, so the same letters split differently, such as "KyDB"
// and "AssetConfigDB", would hash the same text.
TEST(KyAssetDBKeyTest, KeyIsTheHashOfBothNames) {
    EXPECT_EQ(KyAssetDB::assetKey("KyDBAsset", "ConfigDB"), hashFnv32("KyDBAssetConfigDB"));
}
