// The package tool on small source roots: language variants, the allowed
// codecs, and sources that must not be packed.
#include "KyAssetDB.h"
#include "KyHash.h"
#include "KyJsonBinaryReader.h"
#include "KyJsonContainer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef KY_KYPACK_PATH

namespace {

// Each test gets its own temporary directory with the source root one level below it. A path that
// climbs out of the root with "../" therefore still lands inside that directory and is deleted
// with it.
class KyPackToolTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array, and
        // m_dir is copied from it only after the call.
        char pattern[] = "/tmp/kypacktoolXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_root = m_dir + "/root/";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The path is appended to the root as it stands, which lets a test place a file outside the
    // root with "../".
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << text;
    }
    void writeSources(const char* strings) {
        write("GameInfo.json", R"js({
          "MetaData": {"Version": "1.0"},
          "AssetRules": {"French": "Equals(language,fr)"},
          "Languages": ["de", "fr"],
          "Package": {"Assets": "Lists/Assets.json"},
          "Platforms": {"Steam": {"CompressionTypes": ["zlib"], "Skus": {"Fast": {"CompressionTypes": ["snappy"]}}}}
        })js");
        write("Lists/Assets.json", R"js({"KyStringAsset": "Lists/Strings.json"})js");
        write("Lists/Strings.json", strings);
        // Padded so that every codec beats storing the bytes.
        const std::string pad = ", \"Pad\": \"" + std::string(400, 'x') + "\"}";
        // The raw string leaves its object open; pad adds a second member and the closing brace.
        write("Strings/Menu.json", R"js({"Play": "Play the game with every boat there is on the water")js" + pad);
        write("Strings/Menu_fr.json", R"js({"Play": "Jouer avec tous les bateaux qui sont sur l'eau")js" + pad);
    }
    // Returns the status of std::system, which is 0 only when the tool succeeded. The paths are
    // quoted for the shell but extra is not, so "--sku Fast" arrives as two arguments.
    int pack(const std::string& extra = "") {
        const std::string cmd = "'" + std::string(KY_KYPACK_PATH) + "' '" + m_root + "' '" + out() + "' " + extra +
                                " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    std::string out() const { return m_dir + "/Assets.apf"; }

    std::string m_dir;
    std::string m_root;
};

const char kMenu[] = R"js({"Menu": {"File": "Strings/Menu.json",
                            "#Rules": [{"#Rule": "French", "File": "Strings/Menu_fr.json"}]}})js";

// The baked bytes start with a little-endian 32-bit length, followed by that much binary JSON.
// Failures come back as marker texts, so a test can expect a failed read with the same comparison
// as a good one.
std::string playText(KyAssetDB& db, const char* suffix) {
    KyArray<uint8_t> baked;
    if (!db.readPackagedAsset("KyStringAsset", "Menu", suffix, 1, baked) || baked.size() < 4) return "<unread>";
    KyJsonContainer doc;
    KyJsonBinaryReader reader;
    if (!reader.read(doc, baked.data() + 4, kyReadLe32(baked.data()))) return "<undecoded>";
    return doc["Play"].asString();
}

}  // namespace

TEST_F(KyPackToolTest, WritesVariantsWithTheCodecsTheSkuAllows) {
    writeSources(kMenu);
    // Codec 1 is zlib, which the Steam platform lists; codec 3 is snappy, which the Fast SKU lists
    // for itself in place of the platform's choice.
    const struct {
        const char* args;
        const char* sku;
        uint16_t codec;
    } cases[] = {{"", "Full", 1}, {"--sku Fast", "Fast", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sku);
        ASSERT_EQ(pack(c.args), 0);
        KyAssetDB db;
        ASSERT_TRUE(db.loadFromPackage(out().c_str()));
        EXPECT_EQ(db.getSku(), c.sku);
        ASSERT_EQ(db.getLanguages().size(), 2);
        EXPECT_EQ(db.getLanguages()[1], hashFnv32("fr"));
        const KyAssetInfo* menu = db.findAssetInfo("KyStringAsset", "Menu");
        ASSERT_NE(menu, nullptr);
        // Bits follow the order of the language list: "de" is bit 0 and "fr" is bit 1. Only French
        // has a variant, so the mask is 1 << 1 = 2.
        EXPECT_EQ(menu->languageMask, 2u);
        EXPECT_EQ(playText(db, ""), "Play the game with every boat there is on the water");
        EXPECT_EQ(playText(db, "fr"), "Jouer avec tous les bateaux qui sont sur l'eau");
        EXPECT_EQ(playText(db, "de"), "<unread>");  // no variant of its own
        const auto& dir = db.getMainPackage().getDirectory();
        for (const char* key : {"KyStringAsset/Menu", "KyStringAsset/Menufr"}) {
            ASSERT_TRUE(dir.count(key)) << key;
            EXPECT_EQ(dir.at(key).version, 1);
            EXPECT_EQ(dir.at(key).compression, c.codec) << key;
        }
        // The package's own tables stay with codec 1 even for the Fast SKU, whose assets use codec
        // 3.
        EXPECT_EQ(dir.at("Assets/AssetData").compression, 1);
        EXPECT_EQ(dir.at("Assets/MetaData").compression, 1);
    }
}

TEST_F(KyPackToolTest, RefusesSourcesOutsideTheRootAndUnreadableOnes) {
    // The outside file really exists and is valid JSON, so a refusal cannot be put down to a
    // missing or broken source.
    write("../Secret.json", R"js({"Play": "outside"})js");
    // The third list climbs out from a subfolder, which a look at the start of the path would
    // miss. The last has a good default file and leaves the root only in its French rule.
    const char* lists[] = {
        R"js({"Menu": {"File": "../Secret.json"}})js",
        R"js({"Menu": {"File": "/etc/hostname"}})js",
        R"js({"Menu": {"File": "Strings/../../Secret.json"}})js",
        R"js({"Menu": {"File": "Strings/Missing.json"}})js",
        R"js({"Menu": {"File": "Strings/Menu.json", "#Rules": [{"#Rule": "French", "File": "../Secret.json"}]}})js",
    };
    for (const char* list : lists) {
        writeSources(list);
        EXPECT_NE(pack(), 0) << list;
        // A failed run must leave neither a package nor its temporary file behind.
        EXPECT_FALSE(std::filesystem::exists(out())) << list;
        EXPECT_FALSE(std::filesystem::exists(out() + ".tmp")) << list;
    }
}

#endif
