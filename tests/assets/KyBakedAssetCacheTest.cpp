// The baked-asset cache: file names, the file layout in both byte orders,
// damaged files, the choice of compression, and the source database's bakes
// with their up-to-date checks through dependencies.
#include "KyReadRest.h"
#include "KyAssetBakeParams.h"
#include "KyAssetDependencies.h"
#include "KyAssetSourceDB.h"
#include "KyAssetTypeInfo.h"
#include "KyBakedAssetCache.h"
#include "KyBinaryDataReader.h"
#include "KyDBAsset.h"
#include "KyHash.h"
#include "KyJsonReader.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Bakes the "Uses" list as asset dependencies and "Extra" as a file
// dependency; the output is the text of "Value".
bool bakeNode(const KyJsonContainer& data, KyAssetBakeParams& params) {
    const KyJsonContainer& uses = data["Uses"];
    // Each item of "Uses" is a pair of asset type and asset name.
    for (int i = 0; i < uses.size(); ++i) params.dependencies.addAsset(uses[i][0].asString(), uses[i][1].asString());
    if (data.hasMember("Extra")) params.dependencies.addFile(data["Extra"].asString());
    params.writer.writeString(data["Value"].asCString());
    // The output and dependencies are already in params when failure is reported, so the caller
    // has to discard them. A node without "Fail" counts as a success.
    return !data["Fail"].asBool();
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return kyReadRestBytes(in);
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    // Builds the value from bytes, so it is the same on any host: 19 00 00 00 in hex gives 25. The
    // casts come before the shifts because a byte of 0x80 or more, promoted to int, would overflow
    // when shifted by 24.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Lowest byte first, the inverse of le32: 24 is written as 18 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Reverses four bytes in place by exchanging the outer pair and the inner pair.
void swap32At(std::vector<uint8_t>& b, size_t at) { std::swap(b[at], b[at + 3]), std::swap(b[at + 1], b[at + 2]); }

class KyBakedAssetCacheTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kybakedcacheXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        m_file.create();
        m_file->init(m_root, "");
        m_types["KyDBAsset"] = {&KyDBAsset::create, nullptr, &KyGenericDataAsset::bake, KyDBAsset::kVersion, true};
        // Version 3 differs from the other test type's 1 and ends up in the file header, where the
        // layout test looks for it.
        m_types["KyTestNode"] = {nullptr, nullptr, &bakeNode, 3, true};
        // Same bake as the node type, but the last flag is false, which keeps its data
        // uncompressed whatever the platform allows.
        m_types["KyTestRaw"] = {nullptr, nullptr, &bakeNode, 1, false};
        // The cache sees types only through this lookup. It returns a pointer into the map, which
        // stays valid when other types are added, and null for a type that is not registered.
        m_cache = std::make_unique<KyBakedAssetCache>(m_root, m_gameInfo, [this](const char* type) {
            auto it = m_types.find(type);
            return it == m_types.end() ? nullptr : &it->second;
        });
    }
    void TearDown() override {
        // Destroyed before the file component and the folder it works in.
        m_cache.reset();
        m_file.reset();
        std::filesystem::remove_all(m_root);
    }

    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << text;
    }
    void setGameInfo(const char* text) {
        KyJsonReader reader;
        // Loads into the same container that was given to the cache in SetUp. The cache reads it
        // when it bakes, so new settings apply to the next bake without building a new cache.
        ASSERT_TRUE(reader.loadFromString(m_gameInfo, text)) << reader.getErrorText();
    }
    std::string cachePath(const char* type, const char* name, const std::string& sku = "Full",
                          const std::string& language = "") const {
        // An empty language adds no suffix to the file name.
        return m_root + KyBakedAssetCache::getBakedAssetPath("Steam", sku, type, name, language);
    }
    // Writes one cache file of the node type holding `value`.
    void cacheNode(const char* name, const std::string& value, uint32_t sourceHash, const std::string& sku = "Full",
                   const char* type = "KyTestNode") {
        // Fills the writer and dependencies by hand, so the cache is tested without the source
        // database or a bake function deciding the contents.
        KyAssetBakeParams params("Steam", sku, "");
        params.writer.writeString(value.c_str());
        // One asset and one file dependency, so both lists of the info block have an entry. The
        // layout test computes its offsets from these exact strings; changing them here changes
        // the offsets there.
        params.dependencies.addAsset("KyDBAsset", "Leaf");
        params.dependencies.addFile("Data/extra.txt");
        ASSERT_TRUE(m_cache->bakeAndCacheAsset("Steam", sku, type, name, "", sourceHash, params));
    }
    bool load(const char* name, uint32_t sourceHash, KyBakedAssetCache::Mode mode, KyArray<uint8_t>& data,
              KyBakedAssetHeader& header, KyAssetDependencies& dependencies, const char* type = "KyTestNode",
              const std::string& sku = "Full") {
        // Platform and language are fixed to match what cacheNode writes; the type and sku must be
        // passed again if cacheNode was given others.
        return m_cache->loadBakedAsset("Steam", sku, type, name, "", sourceHash, header, dependencies, data, mode);
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyJsonContainer m_gameInfo;
    std::map<std::string, KyAssetTypeInfo> m_types;
    std::unique_ptr<KyBakedAssetCache> m_cache;
};

}  // namespace

// The name is hashed with its case kept, so "a" and "A" get different files. The language is not
// part of the hash but is added after an underscore.
TEST(KyBakedAssetPath, HashesTheNameInLowerCaseHexWithoutLeadingZeros) {
    const struct {
        const char* sku;
        const char* type;
        const char* name;
        const char* language;
        const char* path;
    } cases[] = {
        // FNV-1a-64 of "ConfigDB" is 0x0cc4547299932d61: fifteen digits.
        {"Full", "KyDBAsset", "ConfigDB", "", "BakedAssets/Steam/Full/KyDBAsset/cc4547299932d61"},
        {"Editor", "KyTextureAsset", "a", "", "BakedAssets/Steam/Editor/KyTextureAsset/af63dc4c8601ec8c"},
        {"Editor", "KyTextureAsset", "A", "", "BakedAssets/Steam/Editor/KyTextureAsset/af63fc4c860222ec"},
        {"Full", "KyDBAsset", "ConfigDB", "de", "BakedAssets/Steam/Full/KyDBAsset/cc4547299932d61_de"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyBakedAssetCache::getBakedAssetPath("Steam", c.sku, c.type, c.name, c.language), c.path);
}

TEST_F(KyBakedAssetCacheTest, WritesAndReadsEveryModeInBothByteOrders) {
    setGameInfo(R"js({"Platforms": {"Steam": {"CompressionTypes": ["zlib"]}}})js");
    // A long run of one character, so that the zlib result is sure to be smaller than the raw data
    // and is kept.
    const std::string value(3000, 'x');
    cacheNode("Node", value, 0x1234);
    const std::vector<uint8_t> file = readBytes(cachePath("KyTestNode", "Node"));
    // The header takes 32 bytes, and the tests patch and read it by fixed offsets.
    ASSERT_GE(file.size(), 32u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "ABYK");
    // The header version, followed by the version of the asset type.
    EXPECT_EQ(le32(file, 4), 25u);
    EXPECT_EQ(le32(file, 8), 3u);
    // The raw size is 3001 for 3000 characters, because the writer also stores a terminating byte.
    EXPECT_EQ(le32(file, 12), value.size() + 1);
    // Low byte of the 16-bit compression code.
    EXPECT_EQ(file[30], 1) << "zlib is allowed and smaller";

    // The same file written in the other byte order: magic, the seven 32-bit
    // and two 16-bit header fields, and the info block's counts and hashes.
    std::vector<uint8_t> swapped = file;
    // Seven fields of four bytes fill offsets 0 to 27.
    for (size_t at = 0; at < 28; at += 4) swap32At(swapped, at);
    // The size of the info block, then the compression code.
    std::swap(swapped[28], swapped[29]);
    std::swap(swapped[30], swapped[31]);
    // Walks the info block, whose strings are single bytes and need no swap, so only counts and
    // hashes are turned round.
    size_t at = 32;
    swap32At(swapped, at);  // one asset dependency
    // Skips the count and the two terminated strings: 32 + 4 + 10 + 5 = 51, where the entry's two
    // hashes start.
    at += 4 + std::string("KyDBAsset").size() + 1 + std::string("Leaf").size() + 1;
    swap32At(swapped, at);
    swap32At(swapped, at + 4);
    at += 8;
    swap32At(swapped, at);  // one file dependency
    // From the file count at 59, past the count and the 15 bytes of the path, to the file's hash
    // at 78.
    at += 4 + std::string("Data/extra.txt").size() + 1;
    swap32At(swapped, at);
    // The last hash ends at 82, so the block must be 50 bytes long. This proves that the walk
    // missed no field. The size is taken from the unswapped file, since the other copy has its
    // bytes exchanged.
    ASSERT_EQ(at + 4, 32u + (file[28] | file[29] << 8));

    // Both forms go to the same path, one after the other, and must give the same answers.
    for (const std::vector<uint8_t>& form : {file, swapped}) {
        writeBytes(cachePath("KyTestNode", "Node"), form);
        for (KyBakedAssetCache::Mode mode :
             {KyBakedAssetCache::kHeaderOnly, KyBakedAssetCache::kStoredData, KyBakedAssetCache::kDecodedData}) {
            // New outputs for each mode, so nothing left by an earlier load can make a check pass.
            KyArray<uint8_t> data;
            KyBakedAssetHeader header;
            KyAssetDependencies deps;
            ASSERT_TRUE(load("Node", 0x1234, mode, data, header, deps)) << mode;
            // The header is handed back in host order, whichever order the file had.
            EXPECT_EQ(header.rawSize, value.size() + 1);
            EXPECT_EQ(header.compression, 1);
            // Dependencies are read in every mode, header only included, which is what an
            // up-to-date check needs.
            ASSERT_EQ(deps.getAssets().size(), 1u);
            EXPECT_EQ(deps.getAssets()[0].name, "Leaf");
            ASSERT_EQ(deps.getFiles().size(), 1u);
            EXPECT_EQ(deps.getFiles()[0].path, "Data/extra.txt");
            if (mode == KyBakedAssetCache::kHeaderOnly) EXPECT_EQ(data.size(), 0);
            // Still compressed: the bytes as they lie in the file.
            if (mode == KyBakedAssetCache::kStoredData) EXPECT_EQ(uint32_t(data.size()), header.storedSize);
            if (mode == KyBakedAssetCache::kDecodedData) {
                // The payload itself was not swapped, as it is only text, so one reader serves
                // both forms.
                KyBinaryDataReader reader(data.data(), data.size());
                std::string text;
                ASSERT_TRUE(reader.readString(text));
                EXPECT_EQ(text, value);
            }
        }
    }
}

TEST_F(KyBakedAssetCacheTest, DamagedOrStaleFilesAreMisses) {
    // An empty list allows no codec, so the data is stored as it is and raw and stored size are
    // equal. The cases below rely on that when they make the two sizes disagree.
    setGameInfo(R"js({"Platforms": {"Steam": {"CompressionTypes": []}}})js");
    cacheNode("Node", "hello", 7);
    const std::string path = cachePath("KyTestNode", "Node");
    const std::vector<uint8_t> good = readBytes(path);
    // If this file were compressed, the cases that patch the compression code would test something
    // else.
    ASSERT_EQ(good[30], 0);
    const struct {
        const char* what;
        // Changes a copy of the good file. Offsets used: 4 header version, 8 type version, 12 raw
        // size, 16 stored size, 30 compression code, 32 the asset count that opens the info block.
        // With one byte of data changed all sizes still agree, so only a check over the contents
        // can refuse it.
        std::function<void(std::vector<uint8_t>&)> damage;
        // The file was baked with 7, so asking with 8 makes an undamaged file stale.
        uint32_t askHash;
    } cases[] = {
        {"intact", [](std::vector<uint8_t>&) {}, 7},
        {"stale source hash", [](std::vector<uint8_t>&) {}, 8},
        {"short of a header", [](std::vector<uint8_t>& b) { b.resize(31); }, 7},
        {"wrong magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, 7},
        {"header version 24", [](std::vector<uint8_t>& b) { putLe32(b, 4, 24); }, 7},
        {"other type version", [](std::vector<uint8_t>& b) { putLe32(b, 8, 4); }, 7},
        {"one byte cut off", [](std::vector<uint8_t>& b) { b.pop_back(); }, 7},
        {"one byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }, 7},
        // Stored sizes that disagree with the file or with the raw size.
        {"stored size past the end", [](std::vector<uint8_t>& b) { putLe32(b, 16, le32(b, 16) + 100); }, 7},
        {"stored size short of the end", [](std::vector<uint8_t>& b) { putLe32(b, 16, le32(b, 16) - 1); }, 7},
        {"raw size differs from stored", [](std::vector<uint8_t>& b) { putLe32(b, 12, le32(b, 12) + 1); }, 7},
        {"huge raw size", [](std::vector<uint8_t>& b) { putLe32(b, 12, 0xfffffff0u); }, 7},
        {"data byte changed", [](std::vector<uint8_t>& b) { b.back() ^= 1; }, 7},
        {"info count past the block", [](std::vector<uint8_t>& b) { putLe32(b, 32, 3); }, 7},
        {"unknown compression code", [](std::vector<uint8_t>& b) { b[30] = 9; }, 7},
        {"zlib code on stored bytes", [](std::vector<uint8_t>& b) { b[30] = 1; }, 7},
        {"snappy code on stored bytes", [](std::vector<uint8_t>& b) { b[30] = 3; }, 7},
    };
    for (const auto& c : cases) {
        // Starts from the good bytes each time, so damage does not add up from case to case.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        writeBytes(path, bytes);
        KyArray<uint8_t> data;
        KyBakedAssetHeader header;
        KyAssetDependencies deps;
        // Code 9 belongs to no codec and the data is then taken as stored, so the file still
        // loads. Codes 1 and 3 name real codecs, which fail on bytes they did not produce.
        const bool intact = std::string(c.what) == "intact" || std::string(c.what) == "unknown compression code";
        EXPECT_EQ(load("Node", c.askHash, KyBakedAssetCache::kDecodedData, data, header, deps), intact) << c.what;
    }
    std::filesystem::remove(path);
    KyArray<uint8_t> data;
    KyBakedAssetHeader header;
    KyAssetDependencies deps;
    EXPECT_FALSE(load("Node", 7, KyBakedAssetCache::kHeaderOnly, data, header, deps)) << "missing file";
    // A type the lookup does not know has no version to compare with and must be a miss as well.
    EXPECT_FALSE(load("Node", 7, KyBakedAssetCache::kHeaderOnly, data, header, deps, "KyUnregistered"));
}

TEST_F(KyBakedAssetCacheTest, CompressionFollowsPlatformSkuAndTypeAndKeepsOnlySmallerResults) {
    // Random bytes do not compress; a long run compresses with every codec.
    std::string noise;
    // A fixed seed gives the same text on each run, so the case cannot pass or fail by chance.
    uint32_t x = 12345;
    for (int i = 0; i < 4000; ++i) {
        x = x * 1103515245u + 12345u;
        // Yields characters from '!' (33) to 'z' (122). None is zero, so the text keeps its full
        // length when it is passed on as a C string.
        noise.push_back(char('!' + (x >> 16) % 90));
    }
    const std::string run(4000, 'r');
    // What the rows show: with no settings a codec is still chosen, an unknown codec name is
    // ignored, the Editor sku stays uncompressed, and a sku's own list replaces the platform's
    // list.
    const struct {
        const char* gameInfo;
        const char* sku;
        const char* type;
        const std::string* value;
        // 0 is stored, 1 zlib, 2 lzma and 3 snappy. The first row accepts two codes because either
        // may give the smaller result for the run.
        std::vector<uint16_t> codes;  // acceptable codes
    } cases[] = {
        {R"js({})js", "Full", "KyTestNode", &run, {1, 2}},
        {R"js({"Platforms": {"Steam": {"CompressionTypes": ["snappy"]}}})js", "Full", "KyTestNode", &run, {3}},
        {R"js({"Platforms": {"Steam": {"CompressionTypes": ["snappy"]}}})js", "Full", "KyTestNode", &noise, {0}},
        {R"js({"Platforms": {"Steam": {"CompressionTypes": ["snappy", "brotli"]}}})js", "Full", "KyTestNode", &run, {3}},
        {R"js({"Platforms": {"Steam": {"CompressionTypes": ["zlib", "lzma", "snappy"]}}})js", "Editor", "KyTestNode",
         &run, {0}},
        {R"js({"Platforms": {"Steam": {"CompressionTypes": ["zlib", "lzma", "snappy"]}}})js", "Full", "KyTestRaw", &run,
         {0}},
        {R"js({"Platforms": {"Steam": {"CompressionTypes": ["zlib"], "Skus": {"Demo": {"CompressionTypes": ["lzma"]}}}}})js",
         "Demo", "KyTestNode", &run, {2}},
        {R"js({"Platforms": {"Steam": {"CompressionTypes": ["zlib"], "Skus": {"Demo": {"CompressionTypes": ["lzma"]}}}}})js",
         "Full", "KyTestNode", &run, {1}},
    };
    for (const auto& c : cases) {
        // Replaces the settings left by the row before.
        setGameInfo(c.gameInfo);
        cacheNode("Node", *c.value, 1, c.sku, c.type);
        const std::vector<uint8_t> file = readBytes(cachePath(c.type, "Node", c.sku));
        ASSERT_GE(file.size(), 32u);
        // The file is in little-endian order, so the low byte comes first.
        const uint16_t code = uint16_t(file[30] | file[31] << 8);
        EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << c.gameInfo << " " << c.sku;
        if (code != 0) {
            // Offset 16 is the stored size and 12 the raw size. Equal sizes would not justify
            // compressing, hence strictly less.
            EXPECT_LT(le32(file, 16), le32(file, 12)) << "a compressed file is smaller than its raw data";
        }
        KyArray<uint8_t> data;
        KyBakedAssetHeader header;
        KyAssetDependencies deps;
        // Whatever codec was chosen, the file must decode again with the code in its header.
        EXPECT_TRUE(load("Node", 1, KyBakedAssetCache::kDecodedData, data, header, deps, c.type, c.sku));
    }
}

TEST(KyAssetCompression, TiesKeepTheEarlierCodec) {
    // Find a small input on which two allowed codecs give results of equal
    // size, both smaller than the input: the earlier codec must win.
    KyAssetCompression::Allowed all;
    // Indexed by compression code.
    all.code[1] = all.code[2] = all.code[3] = true;
    bool tried = false;
    for (int n = 8; n < 400 && !tried; ++n) {
        std::string text;
        // Each fifth character is 'a', 'b' or 'c' by i % 3 and the rest are 'a': position 5 gets
        // 'c' and position 10 gets 'b'. This compresses well, yet varies with the length, which
        // gives ties a chance to occur.
        for (int i = 0; i < n; ++i) text.push_back(char('a' + (i * 7 % 5 == 0 ? i % 3 : 0)));
        std::vector<uint8_t> z, l, s;
        ASSERT_TRUE(KyAssetCompression::compress(1, text.data(), uint32_t(n), z));
        ASSERT_TRUE(KyAssetCompression::compress(2, text.data(), uint32_t(n), l));
        ASSERT_TRUE(KyAssetCompression::compress(3, text.data(), uint32_t(n), s));
        const size_t best = std::min({z.size(), l.size(), s.size()});
        // How many codecs reach the smallest size; a tie needs at least two.
        int ties = int(z.size() == best) + int(l.size() == best) + int(s.size() == best);
        // A tie at or above the input size is of no use, because the data would then be stored
        // uncompressed.
        if (ties < 2 || best >= size_t(n)) continue;
        tried = true;
        // If zlib is not among the smallest, the tie must be between lzma and snappy, so lzma is
        // the earlier one.
        const uint16_t expected = z.size() == best ? 1 : 2;
        std::vector<uint8_t> out;
        EXPECT_EQ(KyAssetCompression::compressBest(text.data(), uint32_t(n), all, out), expected) << n;
        EXPECT_EQ(out.size(), best);
    }
    // Without this the test would pass without having checked anything if no length gave a tie.
    EXPECT_TRUE(tried) << "no input with a tie found";
    // Equal to the raw size is no gain: one byte stays stored.
    std::vector<uint8_t> out;
    EXPECT_EQ(KyAssetCompression::compressBest("q", 1, all, out), 0);
    // The output is still filled when no codec wins: it holds the raw byte.
    EXPECT_EQ(out.size(), 1u);
}

TEST(KyAssetDependenciesBlock, RoundTripsAndRefusesBlocksThatEndEarly) {
    KyAssetDependencies deps;
    deps.addAsset("KyTextureAsset", "Rock");
    deps.addAsset("KyTextureAsset", "Rock");  // listed once
    // The same name under another type is a separate dependency, since entries are told apart by
    // type and name together.
    deps.addAsset("KyShaderAsset", "Rock");
    deps.addFile("Data/Rock.tga");
    deps.addFile("Data/Rock.tga");
    KyArray<uint8_t> block;
    deps.write(block);
    KyAssetDependencies back;
    ASSERT_TRUE(back.read(block.data(), uint32_t(block.size())));
    ASSERT_EQ(back.getAssets().size(), 2u);
    // Entries keep the order in which they were added.
    EXPECT_EQ(back.getAssets()[1].type, "KyShaderAsset");
    ASSERT_EQ(back.getFiles().size(), 1u);
    // Tries each shorter length, zero included, so the block is cut inside counts, strings and
    // hashes alike.
    for (uint32_t cut = 0; cut < uint32_t(block.size()); ++cut)
        EXPECT_FALSE(back.read(block.data(), cut)) << cut;
    // The earlier successful read had filled this object, so a failed read clears it instead of
    // leaving old entries.
    EXPECT_TRUE(back.getAssets().empty());
    // A count that is too large in either byte order is refused.
    std::vector<uint8_t> huge = {0x01, 0x00, 0x02, 0x00, 0, 0, 0, 0};
    EXPECT_FALSE(back.read(huge.data(), uint32_t(huge.size())));
}

// ---- Baking through the source database ----

namespace {

// The rule "German" holds for language de, and de is a listed language, so an asset with an entry
// under that rule gets a variant besides its base data.
const char kBakedAssetCacheGameInfo[] = R"js({
  "AssetRules": {"German": "Equals(language,de)"},
  "Languages": ["de"],
  "Package": {"Assets": "Data/List.json"},
  "Platforms": {"Steam": {"CompressionTypes": ["zlib"]}}
})js";

}  // namespace

class KyAssetSourceBakeTest : public KyBakedAssetCacheTest {
protected:
    void SetUp() override {
        // The base creates the folder, the file component and the cache, all of which the rest of
        // this method uses.
        KyBakedAssetCacheTest::SetUp();
        setGameInfo(kBakedAssetCacheGameInfo);
        write("Data/List.json", R"js({"KyDBAsset": "Data/DBs.json", "KyTestNode": "Data/Nodes.json"})js");
        // Greet is the one asset with a variant: its "#Rules" entry swaps the source file when the
        // German rule holds.
        write("Data/DBs.json", R"js({
          "Leaf": {"File": "Data/leaf.json"},
          "Other": {"File": "Data/other.json"},
          "Greet": {"File": "Data/en.json", "#Rules": [{"#Rule": "German", "File": "Data/de.json"}]}})js");
        // Top needs Mid and Greet, and Mid needs Leaf, so a change in Leaf has to travel two
        // levels. Lone names a file that does not exist, the two Loop nodes need each other, and
        // Broken needs an asset that no list has.
        write("Data/Nodes.json", R"js({
          "Mid": {"Value": "mid", "Uses": [["KyDBAsset", "Leaf"]]},
          "Top": {"Value": "top", "Uses": [["KyTestNode", "Mid"], ["KyDBAsset", "Greet"]]},
          "Lone": {"Value": "lone", "Extra": "Data/missing.txt"},
          "Loop1": {"Value": "1", "Uses": [["KyTestNode", "Loop2"]]},
          "Loop2": {"Value": "2", "Uses": [["KyTestNode", "Loop1"]]},
          "Broken": {"Value": "b", "Uses": [["KyDBAsset", "Nope"]]}})js");
        write("Data/leaf.json", R"js({"leaf": 1})js");
        write("Data/other.json", R"js({"other": 1})js");
        write("Data/en.json", R"js({"hi": "Hello"})js");
        write("Data/de.json", R"js({"hi": "Hallo"})js");
        ASSERT_TRUE(m_sources.load(m_gameInfo, m_root, {"KyDBAsset", "KyTestNode"}));
        // A plain pointer: the fixture keeps ownership of the cache, and the source database must
        // not bake once TearDown has released it.
        m_sources.setCache(m_cache.get());
    }
    bool needsBake(const char* type, const char* name, const std::string& language = "") const {
        // Asks with the entry's current source hash, so a true answer means that the cached file
        // no longer matches the entry or one of its dependencies.
        return m_sources.needsBake("Steam", "Full", type, name, language, m_sources.getSourceHash(type, name));
    }

    KyAssetSourceDB m_sources;
};

TEST_F(KyAssetSourceBakeTest, ChangesPropagateThroughDependenciesAndOnlyStaleAssetsRebake) {
    // Baking Top also bakes what it depends on; Other is unrelated and has to be asked for
    // separately.
    ASSERT_TRUE(m_sources.bakeAsset("Steam", "Full", "KyTestNode", "Top"));
    ASSERT_TRUE(m_sources.bakeAsset("Steam", "Full", "KyDBAsset", "Other"));
    // Top, Mid, Leaf, Greet and its German variant, Other.
    EXPECT_EQ(m_sources.getBakeCount(), 6);
    EXPECT_TRUE(std::filesystem::exists(cachePath("KyDBAsset", "Greet", "Full", "de")));
    const struct {
        const char* type;
        const char* name;
    } all[] = {{"KyTestNode", "Top"}, {"KyTestNode", "Mid"}, {"KyDBAsset", "Leaf"},
               {"KyDBAsset", "Greet"}, {"KyDBAsset", "Other"}};
    for (const auto& a : all) EXPECT_FALSE(needsBake(a.type, a.name)) << a.name;
    // The variant has its own cache file and its own check.
    EXPECT_FALSE(needsBake("KyDBAsset", "Greet", "de"));

    // One byte of the leaf's source changes: the leaf and everything above
    // it is stale, the rest is not.
    write("Data/leaf.json", R"js({"leaf": 2})js");
    for (const auto& a : all) {
        // Leaf itself, Mid that uses it, and Top that uses Mid. Greet is also used by Top, but
        // staleness goes up to users and not down to dependencies, so it stays current.
        const bool stale = std::string(a.name) == "Leaf" || std::string(a.name) == "Mid" || std::string(a.name) == "Top";
        EXPECT_EQ(needsBake(a.type, a.name), stale) << a.name;
    }
    ASSERT_TRUE(m_sources.bakeAsset("Steam", "Full", "KyTestNode", "Top"));
    // The counter runs on from the first round: 6 + 3 = 9. Baking Greet again along with Top would
    // make it higher.
    EXPECT_EQ(m_sources.getBakeCount(), 9) << "exactly Leaf, Mid and Top bake again";
    for (const auto& a : all) EXPECT_FALSE(needsBake(a.type, a.name)) << a.name;

    // A changed German source makes the variant stale, and with it Top's
    // German variant check, but not the base data.
    write("Data/de.json", R"js({"hi": "Guten Tag"})js");
    EXPECT_TRUE(needsBake("KyDBAsset", "Greet", "de"));
    // The base data comes from the English file, which did not change.
    EXPECT_FALSE(needsBake("KyDBAsset", "Greet"));
}

TEST_F(KyAssetSourceBakeTest, AMissingDependencyFileStaysValidWhileItIsMissing) {
    ASSERT_TRUE(m_sources.bakeAsset("Steam", "Full", "KyTestNode", "Lone"));
    KyArray<uint8_t> data;
    KyBakedAssetHeader header;
    KyAssetDependencies deps;
    // The header-only mode is enough here, as just the recorded dependencies are of interest.
    ASSERT_TRUE(load("Lone", m_sources.getSourceHash("KyTestNode", "Lone"), KyBakedAssetCache::kHeaderOnly, data,
                     header, deps));
    ASSERT_EQ(deps.getFiles().size(), 1u);
    // A file that is missing still gets a fixed hash on record. While it stays missing the check
    // finds the same value and the asset remains current; once the file exists its hash differs
    // and the asset is stale.
    EXPECT_EQ(deps.getFiles()[0].fileHash, 0x811c9dc5u);
    EXPECT_FALSE(needsBake("KyTestNode", "Lone"));
    write("Data/missing.txt", "now here");
    EXPECT_TRUE(needsBake("KyTestNode", "Lone"));
}

TEST_F(KyAssetSourceBakeTest, CyclesUnknownDependenciesAndFailedBakesFail) {
    // The bake comes back to Loop1 through Loop2 and has to fail there instead of recursing
    // without end.
    EXPECT_FALSE(m_sources.bakeAsset("Steam", "Full", "KyTestNode", "Loop1"));
    EXPECT_FALSE(m_sources.bakeAsset("Steam", "Full", "KyTestNode", "Broken"));
    EXPECT_FALSE(m_sources.bakeAsset("Steam", "Full", "KyTestNode", "Unknown"));
    // A failed dependency must leave no cache file, or a later load could take the asset as baked.
    EXPECT_FALSE(std::filesystem::exists(cachePath("KyTestNode", "Broken")));
    // Starts at zero so that the last check proves the successful call wrote it.
    uint32_t hash = 0;
    EXPECT_FALSE(m_sources.bakeDependency("Steam", "Full", "", "KyDBAsset", "Nope", hash));
    ASSERT_TRUE(m_sources.bakeDependency("Steam", "Full", "", "KyDBAsset", "Leaf", hash));
    EXPECT_NE(hash, 0u);
}
