/*
 * Runs the asset factory against real files and checks what it creates, shares, reloads and frees.
 * A fixture test writes JSON sources or a package below a temporary root, starts a factory there,
 * asks for assets by type and name, and compares their data, reference counts and load counts. Two
 * file-level counters track the live objects of the test's own asset classes, so a leaked or
 * doubled object shows up as a number. The factory is reached through a global instance, so one
 * factory has to be shut down before the next is started. A system service constructed before
 * start-up supplies the language where variants matter.
 */
#include "KyAssetFactory.h"
#include "KyAssetBakeParams.h"
#include "KyAssetSchema.h"
#include "KyAssetsRegistration.h"
#include "KyBinaryDataReader.h"
#include "KyDBAsset.h"
#include "KyDBEntryProperty.h"
#include "KyDevHostComm.h"
#include "KyHash.h"
#include "KyPackage.h"
#include "KyPackageWriter.h"
#include "KyParams.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyStringAsset.h"
#include "KySys.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Live instances of the asset classes the fixture registers.
int g_liveDB = 0;
int g_liveNest = 0;

// Registered under the name "KyDBAsset", so what the factory makes for that name is counted. It
// keeps the inherited type record. A KyDBAsset built directly, as in the type record test, leaves
// the counter alone.
class CountedDBAsset final : public KyDBAsset {
public:
    CountedDBAsset() { ++g_liveDB; }
    ~CountedDBAsset() override { --g_liveDB; }
    static KyAsset* create() { return new CountedDBAsset(); }
};

// Test type whose load creates the assets its data names and keeps them until
// unload: baked as u32 n, then n pairs of zero-terminated type and name.
class NestAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;

    NestAsset() { ++g_liveNest; }
    // Children go back here as well, for an object destroyed without a separate unload. Calling
    // unload from the destructor reaches this class's own version, which the base destructor could
    // no longer do.
    ~NestAsset() override {
        unload();
        --g_liveNest;
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Creating a child can run this same method on another object before the loop goes on. Data
    // that ends early returns false, and the children created so far stay in the list until unload
    // gives them back.
    bool load(KyBinaryDataReader& reader) override {
        uint32_t n = 0;
        if (!reader.read(n)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            std::string type, name;
            if (!reader.readString(type) || !reader.readString(name)) return false;
            // Null results are skipped, so the list can be shorter than n. "Inner" names ConfigDB,
            // Other and Nope; n is 3, but two children are kept because Nope does not exist.
            if (KyAsset* a = KyAssetFactory::instance()->createAsset(type.c_str(), name.c_str())) children.push_back(a);
        }
        return true;
    }
    // An entry in the list stands for one reference, given back once. Clearing the list makes a
    // second call harmless, which matters because the destructor calls this again.
    void unload() override {
        for (KyAsset* a : children) KyAssetFactory::instance()->releaseAsset(a);
        children.clear();
    }
    static KyAsset* create() { return new NestAsset(); }
    // "Uses" feeds the bake dependencies, while "Children" becomes the data that load reads. The
    // two are independent: a child absent from "Uses" is created at load but is not recorded here
    // as a bake dependency. For "Self" the output is the word 1, then "KyTestNestAsset" and
    // "Self", each ending in a zero byte.
    static bool bake(const KyJsonContainer& data, KyAssetBakeParams& params) {
        const KyJsonContainer& uses = data["Uses"];
        for (int i = 0; i < uses.size(); ++i)
            params.dependencies.addAsset(uses[i][0].asString(), uses[i][1].asString());
        const KyJsonContainer& list = data["Children"];
        // The count goes first because load needs it before the pairs, and the cast fixes its
        // width at the four bytes load reads.
        params.writer.writeValue(uint32_t(list.size()));
        for (int i = 0; i < list.size(); ++i) {
            params.writer.writeString(list[i][0].asCString());
            params.writer.writeString(list[i][1].asCString());
        }
        return true;
    }

    std::vector<KyAsset*> children;
};
const KyTypeRecord NestAsset::kTypeRecord{"KyTestNestAsset", &KyAsset::kTypeRecord};

// Handed to init as its callback, so the global instance must already exist when it runs. The
// library registers its own "KyDBAsset" too; the live counts in the tests depend on this later
// entry being the one that creates the objects.
void registerTestTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyDBAsset", &CountedDBAsset::create, &KyDBAsset::schema, &KyGenericDataAsset::bake, 1, true);
    f->registerType("KyTestNestAsset", &NestAsset::create, nullptr, &NestAsset::bake, 1, true);
}

// A system service that reports a chosen language.
class LanguageSys final : public KySys {
public:
    // The tests just construct this object before start() and never pass it to the factory. It has
    // to stay in scope until the factory is shut down.
    explicit LanguageSys(const char* language) { m_language = language; }
    void resetInstance() override {}
    const char* getComponentName() const override { return "LanguageSys"; }
};

// The tests run as platform Steam with SKU "Full" by default, so "On Steam" holds and "Mobile Sku"
// does not. "Package" leads to the asset list, which in turn names one list file per type.
const char kGameInfo[] = R"js({
  "MetaData": {"Version": "0.YY.MM.DD"},
  "AssetRules": {"Mobile Sku": "Contains(sku,Mobile)", "On Steam": "Equals(platform,Steam)"},
  "Languages": ["de", "fr"],
  "Package": {"Assets": "Data/AssetLists/Assets.json"}
})js";

// The third type is not registered and its list file is never written. Start-up must still
// succeed, unlike the case where the asset list itself is missing.
const char kAssetList[] = R"js({
  "KyDBAsset": "Data/AssetLists/DBs.json",
  "KyTestNestAsset": "Data/AssetLists/Nests.json",
  "KyNotRegisteredAsset": "Data/AssetLists/Missing.json"
})js";

// "Broken" and "Escape" count as existing assets, since their sources are only found unusable at
// load. "MobileOnly" is dropped because "Full" does not contain "Mobile", which leaves four names.
const char kDBs[] = R"js({
  "ConfigDB": {"File": "Data/DBs/ConfigDB.json"},
  "Other": {"File": "Data/DBs/Other.json"},
  "Broken": {"File": "Data/DBs/Broken.json"},
  "Escape": {"File": "../outside.json"},
  "MobileOnly": {"File": "Data/DBs/Other.json", "#Filter": "Mobile Sku"}
})js";

// "Outer" reaches ConfigDB twice, directly and through "Inner", to test shared references. "Inner"
// also names a missing asset, and "Self" names itself.
const char kNests[] = R"js({
  "Outer": {"Children": [["KyTestNestAsset", "Inner"], ["KyDBAsset", "ConfigDB"]]},
  "Inner": {"Children": [["KyDBAsset", "ConfigDB"], ["KyDBAsset", "Other"], ["KyDBAsset", "Nope"]]},
  "Self": {"Children": [["KyTestNestAsset", "Self"]]}
})js";

// Gives a test its own root directory, file component and, after start(), factory. A test may shut
// the factory down itself; otherwise TearDown does it.
class KyAssetFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kyassetfactoryXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The slash at the end lets paths be formed by plain joining, as in m_root +
        // "GameInfo.json".
        m_root = std::string(pattern) + "/";
        m_file.create();
        m_file->init(m_root, "");
        // The counters are file-level and outlive a fixture, so objects left behind by an earlier
        // failed test would otherwise spoil the counts here.
        g_liveDB = g_liveNest = 0;
    }
    // Also runs after a failed ASSERT, when the factory may still be up. The factory goes first,
    // while its file component still exists, and the directory is removed last.
    void TearDown() override {
        if (m_factory) shutDown();
        m_file.reset();
        std::filesystem::remove_all(m_root);
    }

    // An existing file is replaced, which tests use to change a source between two starts. The
    // temporary stream closes at the end of its statement, so the text is on disk before a factory
    // can read it.
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << text;
    }
    void writeSources() {
        write("GameInfo.json", kGameInfo);
        write("Data/AssetLists/Assets.json", kAssetList);
        write("Data/AssetLists/DBs.json", kDBs);
        write("Data/AssetLists/Nests.json", kNests);
        // The keys are deliberately out of order: entry names come back as C, a, b, so a test can
        // tell sorted names from source order.
        write("Data/DBs/ConfigDB.json", R"js({"b": 1, "a": 2, "C": 3})js");
        write("Data/DBs/Other.json", R"js([1, 2, 3])js");
        write("Data/DBs/Broken.json", R"js({"a": )js");
    }
    // m_factory is set before init runs, so a start that returns false still leaves a factory that
    // must be shut down. The SKU given here gives way to the one stored in a package.
    bool start(const std::string& sku = "Full") {
        m_factory = KyAssetFactory::create();
        return m_factory->init(&registerTestTypes, sku);
    }
    // The order matters. preRelease drops the permanent and preloaded assets, and release destroys
    // whatever is still loaded. NestAsset reaches the factory through the global instance while it
    // unloads, so that instance may be cleared only afterwards. The null pointer tells TearDown
    // that nothing is left to do.
    void shutDown() {
        m_factory->preRelease();
        m_factory->release();
        m_factory->resetInstance();
        delete m_factory;
        m_factory = nullptr;
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    // Owned by the fixture and freed in shutDown; null when no factory is up.
    KyAssetFactory* m_factory = nullptr;
};

// A separate computation to check the factory's keys against. The bytes must be unsigned, or
// values from 0x80 up would be sign-extended before the exclusive or. For "a", 0x811c9dc5 ^ 0x61
// is 0x811c9da4, and the product wraps to 0xe40c292c; an empty string returns the start value.
uint32_t fnv1a(const std::string& bytes) {
    uint32_t h = 0x811c9dc5u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

// The asset list's little-endian words and zero-ended texts.
void putListWord(KyArray<uint8_t>& list, uint32_t v) {
    // The lowest byte goes first whatever the host's byte order: 1 becomes 01 00 00 00.
    for (int i = 0; i < 4; ++i) list.push_back(uint8_t(v >> (8 * i)));
}
// The zero byte is added after the loop, so an empty text still takes one byte and "de" takes
// three.
void putListText(KyArray<uint8_t>& list, const char* s) {
    for (; *s; ++s) list.push_back(uint8_t(*s));
    list.push_back(0);
}
}  // namespace

TEST(KyAssetKey, IsFnv1aOverTypeThenName) {
    const std::string joined = "KyDBAssetConfigDB";
    // Nine characters of type plus eight of name. Nothing is put between them, so a different
    // split of the same 17 characters gives the same key.
    ASSERT_EQ(joined.size(), 17u);
    EXPECT_EQ(KyAssetFactory::assetKey("KyDBAsset", "ConfigDB"), fnv1a(joined));
    EXPECT_NE(KyAssetFactory::assetKey("KyDBAsset", "ConfigDB"), KyAssetFactory::assetKey("KyDBAsse", "tConfigDB") + 1);
    EXPECT_EQ(KyAssetFactory::assetKey("KyDBAsse", "tConfigDB"), fnv1a(joined));  // no separator
}

TEST(KyAssetTypeRecords, ParentChains) {
    EXPECT_STREQ(KyAsset::kTypeRecord.className, "KyAsset");
    EXPECT_EQ(KyAsset::kTypeRecord.parent, nullptr);
    EXPECT_STREQ(KyDBAsset::kTypeRecord.className, "KyDBAsset");
    EXPECT_STREQ(KyStringAsset::kTypeRecord.className, "KyStringAsset");
    for (const KyTypeRecord* r : {&KyDBAsset::kTypeRecord, &KyStringAsset::kTypeRecord}) {
        ASSERT_NE(r->parent, nullptr);
        EXPECT_STREQ(r->parent->className, "KyGenericDataAsset");
        // Compares addresses, not names: both chains must end at the one KyAsset record.
        EXPECT_EQ(r->parent->parent, &KyAsset::kTypeRecord);
    }
    // Built without the factory, so it shows the state of a bare object: one reference, which
    // belongs to its creator, and key 0.
    KyDBAsset db;
    EXPECT_TRUE(db.isA<KyGenericDataAsset>());
    EXPECT_TRUE(db.isA<KyAsset>());
    EXPECT_FALSE(db.isA<KyStringAsset>());
    EXPECT_STREQ(db.getTypeName(), "KyDBAsset");
    // Empty state: accessors answer empty, unload does nothing, substitute keeps it.
    EXPECT_TRUE(db.getData().getType() == KyJsonContainer::kNull);
    EXPECT_TRUE(db.getEntryNames().empty());
    db.unload();
    EXPECT_TRUE(db.substitute(nullptr));
    EXPECT_EQ(db.getRefCount(), 1);
    EXPECT_EQ(db.getKey(), 0u);
}

// Asking twice for one type and name must give the same object with one more reference. The data
// and the lookup by name stay until the last reference is given back.
TEST_F(KyAssetFactoryTest, CreateTwiceSharesOneObjectUntilTheSecondRelease) {
    writeSources();
    ASSERT_TRUE(start());
    KyDBAsset* a = m_factory->createAsset<KyDBAsset>("ConfigDB");
    KyDBAsset* b = m_factory->createAsset<KyDBAsset>("ConfigDB");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getRefCount(), 2);
    EXPECT_EQ(g_liveDB, 1);
    EXPECT_EQ(a->getName(), "ConfigDB");
    EXPECT_EQ(a->getKey(), KyAssetFactory::assetKey("KyDBAsset", "ConfigDB"));
    EXPECT_EQ(a->getData()["a"].asInt(), 2);
    std::vector<std::string> names(a->getEntryNames().begin(), a->getEntryNames().end());
    // Names are ordered by byte value, so the capital C (0x43) comes before a (0x61) and b (0x62),
    // although the source lists b, a, C.
    EXPECT_EQ(names, (std::vector<std::string>{"C", "a", "b"}));
    EXPECT_TRUE(m_factory->wasAssetUsed("KyDBAsset", "ConfigDB"));
    EXPECT_FALSE(m_factory->wasAssetUsed("KyDBAsset", "Other"));

    m_factory->releaseAsset(a);
    EXPECT_EQ(m_factory->findAsset("KyDBAsset", "ConfigDB"), a);
    // After this release both a and b point to a destroyed object, so the checks below look it up
    // by name and never through the pointers.
    m_factory->releaseAsset(b);
    EXPECT_EQ(m_factory->findAsset("KyDBAsset", "ConfigDB"), nullptr);
    EXPECT_TRUE(m_factory->getLoadedAssets().empty());
    EXPECT_EQ(g_liveDB, 0);
    m_factory->releaseAsset(nullptr);
}

TEST_F(KyAssetFactoryTest, UnknownOrFilteredOrUnregisteredNamesCreateNothing) {
    writeSources();
    ASSERT_TRUE(start());
    const struct {
        const char* type;
        const char* name;
    } cases[] = {
        {"KyDBAsset", "Nope"},                // not in the database
        {"KyDBAsset", "MobileOnly"},          // filtered out for this SKU
        {"KyNotRegisteredAsset", "Anything"}, // its list is never read
        {"KyStringAsset", "ConfigDB"},        // registered type, no such asset
    };
    // Both streams are captured, so the check does not depend on which of them the factory logs
    // to. They are read back before any further check can print.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        EXPECT_EQ(m_factory->createAsset(c.type, c.name), nullptr) << c.type << "/" << c.name;
        // The second request must fail like the first without logging again, which the search in
        // the captured text verifies.
        EXPECT_EQ(m_factory->createAsset(c.type, c.name), nullptr) << c.type << "/" << c.name;
        EXPECT_FALSE(m_factory->doesAssetExist(c.type, c.name));
    }
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    for (const auto& c : cases) {
        // One line for each missing asset, however often it is asked for.
        const std::string line = std::string("KyAssetFactory: no asset ") + c.type + " \"" + c.name + "\"";
        // The second search starts one character past the first hit, so it finds only a repeat.
        // The closing quote in the text keeps a name from matching a longer one that starts the
        // same.
        const size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << line << "\n" << log;
        if (first != std::string::npos) EXPECT_EQ(log.find(line, first + 1), std::string::npos) << line;
    }
    EXPECT_TRUE(m_factory->getLoadedAssets().empty());
    EXPECT_EQ(g_liveDB, 0);
    EXPECT_TRUE(m_factory->doesAssetExist("KyDBAsset", "Other"));
    // Sorted by name, not in the order of the list file, and without the filtered "MobileOnly".
    EXPECT_EQ(m_factory->getAssetNames("KyDBAsset"),
              (std::vector<std::string>{"Broken", "ConfigDB", "Escape", "Other"}));
    EXPECT_TRUE(m_factory->getAssetNames("KyStringAsset").empty());
    EXPECT_NE(m_factory->getAssetHash("KyDBAsset", "Other"), 0u);
    // Zero is the answer for an asset that does not exist.
    EXPECT_EQ(m_factory->getAssetHash("KyDBAsset", "Nope"), 0u);
}

// A load that fails still yields an asset with null data, unlike a name that is not in the
// database. Callers therefore get a usable pointer and must look at the data to notice the
// failure.
TEST_F(KyAssetFactoryTest, FailedLoadsAreStillReturnedAndListed) {
    writeSources();
    ASSERT_TRUE(start());
    for (const char* name : {"Broken", "Escape"}) {  // unparsable source; source outside the root
        KyDBAsset* db = m_factory->createAsset<KyDBAsset>(name);
        ASSERT_NE(db, nullptr) << name;
        EXPECT_TRUE(db->getData().getType() == KyJsonContainer::kNull);
        EXPECT_TRUE(db->getEntryNames().empty());
        EXPECT_EQ(m_factory->findAsset("KyDBAsset", name), db);
        EXPECT_EQ(m_factory->createAsset<KyDBAsset>(name), db);  // shared, not retried
        EXPECT_EQ(db->getRefCount(), 2);
        // Two creates took two references, so two releases are needed before the object goes away.
        m_factory->releaseAsset(db);
        m_factory->releaseAsset(db);
    }
    EXPECT_EQ(g_liveDB, 0);
}

TEST_F(KyAssetFactoryTest, NestedLoadsRecordDependenciesInTheInnermostAsset) {
    writeSources();
    ASSERT_TRUE(start());
    // Loaded first, so the nested requests find it ready. The count of 3 below is made up of this
    // reference, one from Outer and one from Inner.
    KyAsset* config = m_factory->createAsset("KyDBAsset", "ConfigDB");  // already loaded: shared when nested
    KyAsset* outer = m_factory->createAsset("KyTestNestAsset", "Outer");
    ASSERT_NE(outer, nullptr);
    KyAsset* inner = m_factory->findAsset("KyTestNestAsset", "Inner");
    ASSERT_NE(inner, nullptr);

    auto keys = [](const KyAsset* a) {
        return std::vector<uint32_t>(a->getDependencyKeys().begin(), a->getDependencyKeys().end());
    };
    const uint32_t kConfig = KyAssetFactory::assetKey("KyDBAsset", "ConfigDB");
    // Keys stand in the order the children were asked for. Inner's own requests are made while
    // Outer is still loading, yet they must land in Inner's list and not in this one.
    EXPECT_EQ(keys(outer), (std::vector<uint32_t>{KyAssetFactory::assetKey("KyTestNestAsset", "Inner"), kConfig}));
    // The third child, "Nope", leaves no key, because nothing was created for it.
    EXPECT_EQ(keys(inner), (std::vector<uint32_t>{kConfig, KyAssetFactory::assetKey("KyDBAsset", "Other")}));
    EXPECT_EQ(config->getRefCount(), 3);
    EXPECT_TRUE(keys(config).empty());

    // A reload starts the list afresh and leaves references where they were.
    m_factory->reloadAsset(outer);
    EXPECT_EQ(keys(outer).size(), 2u);
    EXPECT_EQ(config->getRefCount(), 3);

    // The release runs down the chain: Outer gives back Inner and ConfigDB, and Inner then gives
    // back ConfigDB and Other. ConfigDB drops from 3 to 1 and Other disappears.
    m_factory->releaseAsset(outer);
    EXPECT_EQ(g_liveNest, 0);
    EXPECT_EQ(config->getRefCount(), 1);
    EXPECT_EQ(m_factory->findAsset("KyDBAsset", "Other"), nullptr);
    m_factory->releaseAsset(config);
    EXPECT_EQ(g_liveDB, 0);
}

// If the request inside the load returned the object itself, it would hold a reference to itself,
// and the caller's single release could not bring the count to zero.
TEST_F(KyAssetFactoryTest, AnAssetAskingForItselfWhileLoadingGetsNull) {
    writeSources();
    ASSERT_TRUE(start());
    KyAsset* self = m_factory->createAsset("KyTestNestAsset", "Self");
    ASSERT_NE(self, nullptr);
    // The cast is valid because the factory makes this type through NestAsset::create.
    EXPECT_TRUE(static_cast<NestAsset*>(self)->children.empty());
    EXPECT_EQ(self->getRefCount(), 1);
    m_factory->releaseAsset(self);
    EXPECT_EQ(g_liveNest, 0);
}

TEST_F(KyAssetFactoryTest, PreloadedAndPermanentAssets) {
    writeSources();
    ASSERT_TRUE(start());
    m_factory->preloadAsset("KyDBAsset", "ConfigDB");
    KyAsset* config = m_factory->findAsset("KyDBAsset", "ConfigDB");
    ASSERT_NE(config, nullptr);
    // The single reference is the factory's own hold; the test owns none here and must not release
    // it.
    EXPECT_EQ(config->getRefCount(), 1);
    // A preload that creates nothing must not be counted as held, so the count stays at 1.
    m_factory->preloadAsset("KyDBAsset", "Nope");
    EXPECT_EQ(m_factory->getHeldAssetCount(), 1);
    m_factory->releasePreloadedAssets();
    EXPECT_EQ(m_factory->findAsset("KyDBAsset", "ConfigDB"), nullptr);
    EXPECT_EQ(m_factory->getHeldAssetCount(), 0);

    KyAsset* other = m_factory->createAsset("KyDBAsset", "Other");
    // Each hold takes its own reference: one from the create and two from the holds make 3, and
    // giving back the create leaves 2.
    m_factory->holdAsset(other);
    m_factory->holdAsset(other);
    m_factory->releaseAsset(other);
    EXPECT_EQ(other->getRefCount(), 2);
    m_factory->releasePreloadedAssets();  // released once per hold
    EXPECT_EQ(m_factory->findAsset("KyDBAsset", "Other"), nullptr);

    m_factory->createPermanentAsset("KyDBAsset", "ConfigDB");
    // Asking again for a permanent asset changes nothing: still one reference and one entry,
    // unlike holdAsset above.
    m_factory->createPermanentAsset("KyDBAsset", "ConfigDB");
    config = m_factory->findAsset("KyDBAsset", "ConfigDB");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getRefCount(), 1);
    EXPECT_EQ(m_factory->getPermanentAssetCount(), 1);
    m_factory->preloadAsset("KyDBAsset", "Other");
    // This alone must free both the permanent ConfigDB and the preloaded Other. TearDown calls it
    // again through shutDown, so a second call has to be harmless.
    m_factory->preRelease();
    EXPECT_TRUE(m_factory->getLoadedAssets().empty());
    EXPECT_EQ(g_liveDB, 0);
}

// The steps of shutDown are written out here so that the counters can be read between release and
// delete.
TEST_F(KyAssetFactoryTest, ShutdownLeavesNoAssetAlive) {
    writeSources();
    ASSERT_TRUE(start());
    m_factory->createPermanentAsset("KyDBAsset", "ConfigDB");
    m_factory->preloadAsset("KyTestNestAsset", "Outer");
    // A holder that never gave its references back.
    m_factory->createAsset("KyTestNestAsset", "Inner");
    // The pointers returned by these two calls are dropped on purpose, so preRelease cannot
    // balance them and release must destroy the objects regardless of their counts.
    m_factory->createAsset("KyDBAsset", "Other");
    EXPECT_GT(g_liveDB, 0);
    EXPECT_GT(g_liveNest, 0);
    m_factory->preRelease();
    m_factory->release();
    EXPECT_EQ(g_liveDB, 0);
    EXPECT_EQ(g_liveNest, 0);
    EXPECT_TRUE(m_factory->getLoadedAssets().empty());
    EXPECT_TRUE(m_factory->getTypeNames().empty());
    m_factory->resetInstance();
    delete m_factory;
    // Keeps TearDown from shutting the deleted factory down again.
    m_factory = nullptr;
}

TEST_F(KyAssetFactoryTest, RulesMetadataAndRegistry) {
    writeSources();
    ASSERT_TRUE(start());
    // testAssetRule judges by the running platform and SKU, while evaluateAssetRule below takes
    // both as arguments. An unknown or empty rule name answers false.
    EXPECT_TRUE(m_factory->testAssetRule("On Steam"));
    EXPECT_FALSE(m_factory->testAssetRule("Mobile Sku"));
    EXPECT_FALSE(m_factory->testAssetRule("Missing Rule"));
    EXPECT_FALSE(m_factory->testAssetRule(""));
    EXPECT_TRUE(m_factory->evaluateAssetRule("Mobile Sku", "Steam", "MobileFree"));
    // Contains looks for "Mobile" inside the SKU and not the reverse, so the shorter "Mob" fails
    // where "MobileFree" passes.
    EXPECT_FALSE(m_factory->evaluateAssetRule("Mobile Sku", "Steam", "Mob"));
    EXPECT_FALSE(m_factory->evaluateAssetRule("Missing Rule", "Steam", "MobileFree"));

    EXPECT_STREQ(m_factory->getMetaData()["Version"].asCString(), "0.YY.MM.DD");
    // In the game description the rules stand beside "MetaData", yet they are read back from
    // inside the metadata, still as their source text.
    EXPECT_STREQ(m_factory->getMetaData()["AssetRules"]["Mobile Sku"].asCString(), "Contains(sku,Mobile)");
    EXPECT_EQ(m_factory->getSku(), "Full");
    EXPECT_FALSE(m_factory->isPackaged());

    // Registration appends and sorts; a second registration lists the name twice.
    EXPECT_EQ(m_factory->getTypeNames(),
              (std::vector<std::string>{"KyAudioBankAsset", "KyAudioStreamAsset", "KyCollisionMaterialAsset", "KyDBAsset", "KyDBAsset",
                                        "KyGenericAsset", "KyProjectAsset", "KySpreadsheetAsset", "KyStringAsset",
                                        "KyTemplateAsset", "KyTestNestAsset", "KyWorkspaceAsset", "KyXmlAsset"}));
    ASSERT_NE(m_factory->findTypeInfo("KyStringAsset"), nullptr);
    EXPECT_EQ(m_factory->findTypeInfo("KyStringAsset")->version, 1);
    EXPECT_EQ(m_factory->findTypeInfo("KyTextureAsset"), nullptr);
    // A bake rank does not depend on registration: KyPfxAsset is absent from the type list above
    // and still has rank 2. A type without a rank gets 0.
    EXPECT_EQ(m_factory->getTypeBakeOrder("KyPfxAsset"), 2);
    EXPECT_EQ(m_factory->getTypeBakeOrder("KyStaticModelAsset"), 1);
    EXPECT_EQ(m_factory->getTypeBakeOrder("KyDBAsset"), 0);
}

// A program table replaces the asset library's own entry: the factory
// registers, bakes and ranks what the subsystems' entries put in it.
TEST_F(KyAssetFactoryTest, TypesAndBakeRanksComeFromTheProgramTable) {
    writeSources();
    KyTypeRegistry table;
    registerAssetsTypes(table);
    // Version 7 differs from the 1 used elsewhere, so reading it back shows that the table's entry
    // arrived intact.
    table.addAssetType("KyTestNestAsset", &NestAsset::create, nullptr, &NestAsset::bake, 7, true);
    table.setBakeRank("KyTestNestAsset", 3);
    table.setBakeRank("KyPfxAsset", 4);  // a later rank replaces the pipeline's
    m_factory = KyAssetFactory::create();
    // start() cannot be used here because the table has to be set between create and init, which
    // takes the types from it.
    m_factory->setTypeRegistry(&table);
    // Without the callback the counting class is not registered, so "KyDBAsset" appears once in
    // the list below and not twice.
    ASSERT_TRUE(m_factory->init(nullptr, "Full"));

    EXPECT_EQ(m_factory->getTypeNames(), (std::vector<std::string>{"KyAudioBankAsset", "KyAudioStreamAsset", "KyCollisionMaterialAsset", "KyDBAsset",
                                                                "KyGenericAsset", "KyProjectAsset", "KySpreadsheetAsset",
                                                                "KyStringAsset", "KyTemplateAsset", "KyTestNestAsset", "KyWorkspaceAsset", "KyXmlAsset"}));
    ASSERT_NE(m_factory->findTypeInfo("KyTestNestAsset"), nullptr);
    EXPECT_EQ(m_factory->findTypeInfo("KyTestNestAsset")->version, 7);
    const struct {
        const char* type;
        // Covers a rank for a type added here, a replaced one, one left as the library set it and
        // the default of 0.
        int rank;
    } ranks[] = {{"KyTestNestAsset", 3}, {"KyPfxAsset", 4}, {"KyStaticModelAsset", 1}, {"KyDBAsset", 0}};
    for (const auto& c : ranks) EXPECT_EQ(m_factory->getTypeBakeOrder(c.type), c.rank) << c.type;

    // The table's bake function makes the asset from its sources.
    KyAsset* outer = m_factory->createAsset("KyTestNestAsset", "Outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(static_cast<NestAsset*>(outer)->children.size(), 2u);
    m_factory->releaseAsset(outer);
}

// Uses the factory through its service interface and through KyParams, then checks that shut-down
// removes both links, so that neither leads to a deleted factory.
TEST_F(KyAssetFactoryTest, ObjectModelServiceAndParamResolvers) {
    writeSources();
    ASSERT_TRUE(start());
    ASSERT_EQ(KyAssetServiceIF::instance(), m_factory);
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    KyAsset* db = service->createAsset("KyDBAsset", "ConfigDB", 0);
    ASSERT_EQ(service->getDBEntryCount(db), 3);
    EXPECT_STREQ(service->getDBEntryName(db, 0), "C");
    // Valid indices for three entries are 0 to 2; both one past the end and a negative index give
    // null.
    EXPECT_EQ(service->getDBEntryName(db, 3), nullptr);
    EXPECT_EQ(service->getDBEntryName(db, -1), nullptr);
    EXPECT_EQ(service->getAssetName(db), "ConfigDB");
    std::vector<std::string> names;
    service->getAssetNames("KyDBAsset", names);
    EXPECT_EQ(names.size(), 4u);

    KyParams params;
    params.addAsset(db);
    KyParams::KyAccessor reader(params);
    // The parameter must resolve back to the same object, using the resolver the factory
    // installed.
    EXPECT_EQ(reader.getAsset(), db);
    service->releaseAsset(db);

    shutDown();
    EXPECT_EQ(KyAssetServiceIF::instance(), nullptr);
    EXPECT_EQ(KyParams::resolvers().findAsset, nullptr);
}

// No file is written at all. Start-up still succeeds, with null metadata and a database in which
// registered types have no assets.
TEST_F(KyAssetFactoryTest, StartsEmptyWithoutGameDescriptionOrPackage) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(m_factory->getMetaData().isNull());
    EXPECT_EQ(m_factory->createAsset("KyDBAsset", "ConfigDB"), nullptr);
    EXPECT_TRUE(m_factory->getAssetNames("KyDBAsset").empty());
    EXPECT_EQ(m_factory->getSku(), "Full");
}

TEST_F(KyAssetFactoryTest, InitFailures) {
    const struct {
        const char* what;
        const char* gameInfo;
        bool writeLists;
    } cases[] = {
        {"unparsable game description", R"js({"MetaData": )js", false},
        {"asset list missing", R"js({"Package": {"Assets": "Data/AssetLists/None.json"}})js", false},
        {"asset rule that does not parse",
         R"js({"AssetRules": {"Bad": "Equals(sku,Full"}, "Package": {"Assets": "Data/AssetLists/Assets.json"}})js",
         true},
    };
    for (const auto& c : cases) {
        // Must come before the next write, since writeSources puts down a valid game description
        // that the broken one has to replace. The lists are there so that the rule, which lacks
        // its closing parenthesis, is the only fault.
        if (c.writeLists) writeSources();
        write("GameInfo.json", c.gameInfo);
        EXPECT_FALSE(start()) << c.what;
        // Needed even though init failed, because create has already made the instance.
        shutDown();
    }
    // A valid, empty description leaves the package as the only reason for start-up to fail.
    write("GameInfo.json", "{}");
    write("Assets.apf", "KYPF but not a package");
    EXPECT_FALSE(start()) << "damaged package";
}

// Starts the same package under two languages. With "de" only "Hello" changes its text; with "en",
// which the package does not list, the base entry is read.
TEST_F(KyAssetFactoryTest, PackageRoadReadsLanguageVariantsAndChecksVersions) {
    // Asset list: one language ("de"), then KyDBAsset with "Hello" (a "de"
    // variant), "Plain" and "Old" (stored with another version).
    KyArray<uint8_t> list;
    auto put32 = [&list](uint32_t v) { putListWord(list, v); };
    auto putText = [&list](const char* s) { putListText(list, s); };
    // The order is fixed: the number of languages, their hashes, the number of types, then per
    // type its name, the number of assets and the assets. The word after an asset's name is 1 for
    // the one with a "de" variant and 0 for the others.
    put32(1);
    put32(hashFnv32("de"));
    put32(1);
    putText("KyDBAsset");
    put32(3);
    putText("Hello");
    put32(1);
    putText("Plain");
    put32(0);
    putText("Old");
    put32(0);

    // Bake three documents through the DB type's own bake.
    write("Data/DBs/en.json", R"js({"Greeting": "Hello"})js");
    write("Data/DBs/de.json", R"js({"Greeting": "Hallo"})js");
    auto bake = [](const char* file) {
        KyJsonContainer data;
        data["File"].putValue(file);
        KyAssetBakeParams params("Steam", "Full", "");
        // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda has to
        // return one.
        EXPECT_TRUE(KyGenericDataAsset::bake(data, params));
        return KyArray<uint8_t>(params.output);
    };
    const KyArray<uint8_t> en = bake("Data/DBs/en.json");
    const KyArray<uint8_t> de = bake("Data/DBs/de.json");

    KyPackageWriter writer;
    ASSERT_TRUE(writer.setSku("Retail"));
    ASSERT_TRUE(writer.addEntry("Assets/AssetData", list.data(), uint32_t(list.size()), 1, 1));
    ASSERT_TRUE(writer.addEntry("KyDBAsset/Hello", en.data(), uint32_t(en.size()), 1, 1));
    // A variant is stored under the asset's key with the language code added directly: "Hello" and
    // "de" give "Hellode".
    ASSERT_TRUE(writer.addEntry("KyDBAsset/Hellode", de.data(), uint32_t(de.size()), 1, 0));
    ASSERT_TRUE(writer.addEntry("KyDBAsset/Plain", en.data(), uint32_t(en.size()), 1, 1));
    // Stored with version 2 while the type is registered with 1. The bytes are the same as for
    // "Plain", so the version is the only cause of the null data below.
    ASSERT_TRUE(writer.addEntry("KyDBAsset/Old", en.data(), uint32_t(en.size()), 2, 1));
    ASSERT_TRUE(writer.writeFile((m_root + "Assets.apf").c_str()));

    for (const char* language : {"de", "en"}) {
        LanguageSys sys(language);
        ASSERT_TRUE(start("Editor")) << language;
        EXPECT_TRUE(m_factory->isPackaged());
        // The SKU written in the package wins over the "Editor" passed to start().
        EXPECT_EQ(m_factory->getSku(), "Retail");
        EXPECT_TRUE(m_factory->getMetaData().isNull());
        KyDBAsset* hello = m_factory->createAsset<KyDBAsset>("Hello");
        KyDBAsset* plain = m_factory->createAsset<KyDBAsset>("Plain");
        KyDBAsset* old = m_factory->createAsset<KyDBAsset>("Old");
        ASSERT_TRUE(hello && plain && old);
        EXPECT_EQ(hello->getData()["Greeting"].asString(), std::string(language) == "de" ? "Hallo" : "Hello");
        EXPECT_EQ(plain->getData()["Greeting"].asString(), "Hello");
        EXPECT_TRUE(old->getData().getType() == KyJsonContainer::kNull);
        for (KyAsset* a : {static_cast<KyAsset*>(hello), static_cast<KyAsset*>(plain), static_cast<KyAsset*>(old)})
            m_factory->releaseAsset(a);
        EXPECT_EQ(g_liveDB, 0);
        shutDown();
    }
}

TEST_F(KyAssetFactoryTest, BuiltContentPackageServesTheConfigurationDatabase) {
    // Points the file component at the package made by the build, so this test needs that content
    // to exist. The temporary directory stays unused, and TearDown still removes that one and not
    // the build's.
    m_file->init(std::string(KY_BINARY_DIR) + "/content", "");
    ASSERT_TRUE(start("Editor"));
    EXPECT_TRUE(m_factory->isPackaged());
    EXPECT_EQ(m_factory->getSku(), "Full");
    EXPECT_STREQ(m_factory->getMetaData()["AssetRules"]["Mobile Sku"].asCString(), "Contains(sku,Mobile)");
    KyDBAsset* config = m_factory->createAsset<KyDBAsset>("ConfigDB");
    ASSERT_NE(config, nullptr);
    EXPECT_GT(config->getData()["Parameters"].size(), 0);
    // The type is part of an asset's identity: "ConfigDB" exists as a KyDBAsset and not as a
    // KyStringAsset.
    EXPECT_EQ(m_factory->createAsset<KyStringAsset>("ConfigDB"), nullptr);
    m_factory->releaseAsset(config);
}

// A package entry that no longer matches its hash gives no asset (the
// caller's own error path runs), and the system service hears which entry
// of which package it was; the other entries still read.
TEST_F(KyAssetFactoryTest, ADamagedPackageEntryGivesNoAssetAndIsNoted) {
    const std::string package = m_root + "Assets.apf";
    // Works on a copy, so the damage below never reaches the built package other tests read.
    std::filesystem::copy_file(std::string(KY_BINARY_DIR) + "/content/Assets.apf", package);
    KyPackageEntry entry;
    {
        // The block closes the reader before the file is changed; the entry is copied out because
        // it is needed afterwards.
        KyPackage reader;
        ASSERT_TRUE(reader.open(package.c_str()));
        ASSERT_EQ(reader.getDirectory().count("KyDBAsset/ConstantDB"), 1u);
        entry = reader.getDirectory().at("KyDBAsset/ConstantDB");
    }
    {
        std::fstream file(package, std::ios::in | std::ios::out | std::ios::binary);
        // The middle of the stored bytes lies inside this entry, so neither its neighbours nor the
        // directory are touched.
        file.seekg(entry.offset + entry.storedSize / 2);
        // Flipping one bit is certain to change the byte while the file keeps its length, so only
        // the content check can notice.
        const char byte = char(file.get() ^ 0x10);
        // Reading has moved the position on by one, and a file stream also needs a seek between
        // reading and writing.
        file.seekp(entry.offset + entry.storedSize / 2);
        file.put(byte);
    }
    LanguageSys sys("en");
    m_file->init(m_root, "");
    ASSERT_TRUE(start("Editor"));
    // Start-up succeeds and reports nothing: the damage is noticed only when the entry is read.
    EXPECT_FALSE(sys.hasDamagedContent());
    // Null here, whereas a source that does not parse still gives an object with null data.
    EXPECT_EQ(m_factory->createAsset<KyDBAsset>("ConstantDB"), nullptr);
    EXPECT_EQ(m_factory->findAsset("KyDBAsset", "ConstantDB"), nullptr);
    EXPECT_EQ(sys.getDamagedContent(), "KyDBAsset/ConstantDB in " + package);
    KyDBAsset* config = m_factory->createAsset<KyDBAsset>("ConfigDB");
    ASSERT_NE(config, nullptr);
    EXPECT_GT(config->getData()["Parameters"].size(), 0);
    m_factory->releaseAsset(config);
    EXPECT_EQ(g_liveDB, 0);
}

TEST_F(KyAssetFactoryTest, DatabaseEntryPropertyHoldsItsDatabaseThroughTheFactory) {
    writeSources();
    ASSERT_TRUE(start());
    std::string member;
    {
        // The property keeps the database loaded for as long as it lives. Leaving the block gives
        // the reference back, which the lookup after it confirms.
        KyDBEntryProperty property("Entry", member, "ConfigDB");
        ASSERT_NE(property.getDB(), nullptr);
        EXPECT_EQ(property.getDB(), m_factory->findAsset("KyDBAsset", "ConfigDB"));
        ASSERT_EQ(property.getChoiceCount(), 3);
        EXPECT_EQ(property.getChoice(0), "C");
        EXPECT_EQ(property.getChoice(2), "b");
        KyDBEntryProperty missing("Entry", member, "Nope");
        EXPECT_EQ(missing.getDB(), nullptr);
        EXPECT_EQ(missing.getChoiceCount(), 0);
    }
    EXPECT_EQ(m_factory->findAsset("KyDBAsset", "ConfigDB"), nullptr);
    EXPECT_EQ(g_liveDB, 0);
}

TEST_F(KyAssetFactoryTest, PackageWithoutSpecialEntriesKeepsTheGameDescriptionsMetadata) {
    // The package made below has no metadata entry, so version and rules have to come from this
    // file. The SKU is still taken from the package.
    write("GameInfo.json", R"js({"MetaData": {"Version": "1.2"}, "AssetRules": {"On Steam": "Equals(platform,Steam)"}})js");
    write("Data/DBs/en.json", R"js({"Greeting": "Hello"})js");
    KyJsonContainer data;
    data["File"].putValue("Data/DBs/en.json");
    KyAssetBakeParams params("Steam", "Full", "");
    ASSERT_TRUE(KyGenericDataAsset::bake(data, params));

    // No asset list: the database is empty even though the entry is there.
    KyPackageWriter writer;
    ASSERT_TRUE(writer.setSku("Retail"));
    ASSERT_TRUE(writer.addEntry("KyDBAsset/ConfigDB", params.output.data(), uint32_t(params.output.size()), 1, 1));
    ASSERT_TRUE(writer.writeFile((m_root + "Assets.apf").c_str()));
    ASSERT_TRUE(start());
    EXPECT_TRUE(m_factory->isPackaged());
    EXPECT_EQ(m_factory->getSku(), "Retail");
    EXPECT_STREQ(m_factory->getMetaData()["Version"].asCString(), "1.2");
    EXPECT_TRUE(m_factory->testAssetRule("On Steam"));
    EXPECT_FALSE(m_factory->doesAssetExist("KyDBAsset", "ConfigDB"));
    EXPECT_EQ(m_factory->createAsset("KyDBAsset", "ConfigDB"), nullptr);
    EXPECT_EQ(g_liveDB, 0);
    shutDown();

    // A special entry that does not decode fails start-up, whichever it is.
    const uint8_t junk[32] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const char* key : {"Assets/AssetData", "Assets/MetaData"}) {
        KyPackageEntry record;
        // The record claims 64 bytes from 32 stored ones, so the entry has to be decoded, and
        // these bytes do not decode. It is written raw because addEntry would build a matching
        // record itself.
        record.rawSize = 64;
        record.storedSize = sizeof(junk);
        record.compression = 1;
        KyPackageWriter damaged;
        damaged.addRawEntry(key, junk, sizeof(junk), record);
        ASSERT_TRUE(damaged.writeFile((m_root + "Assets.apf").c_str()));
        EXPECT_FALSE(start()) << key;
        shutDown();
    }
}

// Once the asset list promises a variant, a missing entry is a failed load and not a reason to use
// the base text. The asset is still returned, and its greeting reads as empty.
TEST_F(KyAssetFactoryTest, MissingLanguageVariantEntryFailsTheLoadWithoutFallingBack) {
    // "Hello" has a "de" variant in the asset list, but only its base entry is packaged.
    KyArray<uint8_t> list;
    auto put32 = [&list](uint32_t v) { putListWord(list, v); };
    auto putText = [&list](const char* s) { putListText(list, s); };
    put32(1);
    put32(hashFnv32("de"));
    put32(1);
    putText("KyDBAsset");
    put32(1);
    putText("Hello");
    put32(1);
    write("Data/DBs/en.json", R"js({"Greeting": "Hello"})js");
    KyJsonContainer data;
    data["File"].putValue("Data/DBs/en.json");
    KyAssetBakeParams params("Steam", "Full", "");
    ASSERT_TRUE(KyGenericDataAsset::bake(data, params));
    KyPackageWriter writer;
    ASSERT_TRUE(writer.addEntry("Assets/AssetData", list.data(), uint32_t(list.size()), 1, 1));
    ASSERT_TRUE(writer.addEntry("KyDBAsset/Hello", params.output.data(), uint32_t(params.output.size()), 1, 0));
    ASSERT_TRUE(writer.writeFile((m_root + "Assets.apf").c_str()));

    for (const char* language : {"de", "fr"}) {
        LanguageSys sys(language);
        ASSERT_TRUE(start()) << language;
        KyDBAsset* hello = m_factory->createAsset<KyDBAsset>("Hello");
        ASSERT_NE(hello, nullptr) << language;
        // "fr" is no language of the package: the base entry is read.
        EXPECT_EQ(hello->getData()["Greeting"].asString(), std::string(language) == "de" ? "" : "Hello");
        m_factory->releaseAsset(hello);
        shutDown();
    }
}

// "it" is the telling case: its rule would match the running language, but the game does not list
// that language. Both ways of reloading must therefore keep "Hello" and not switch to "Ciao".
TEST_F(KyAssetFactoryTest, RebakingChoosesTheSameVariantAsTheFirstLoad) {
    write("GameInfo.json", R"js({
      "AssetRules": {"German": "Equals(language,de)", "Italian": "Equals(language,it)"},
      "Languages": ["de"],
      "Package": {"Assets": "Data/AssetLists/Assets.json"}})js");
    write("Data/AssetLists/Assets.json", R"js({"KyDBAsset": "Data/AssetLists/DBs.json"})js");
    write("Data/AssetLists/DBs.json", R"js({"Greet": {"File": "Data/DBs/en.json", "#Rules": [
      {"#Rule": "German", "File": "Data/DBs/de.json"}, {"#Rule": "Italian", "File": "Data/DBs/it.json"}]}})js");
    write("Data/DBs/en.json", R"js({"Greeting": "Hello"})js");
    write("Data/DBs/de.json", R"js({"Greeting": "Hallo"})js");
    write("Data/DBs/it.json", R"js({"Greeting": "Ciao"})js");

    // "it" is not one of the game's languages, so it has no variant: base data.
    const struct {
        const char* language;
        const char* greeting;
    } cases[] = {{"de", "Hallo"}, {"it", "Hello"}, {"en", "Hello"}};
    for (const auto& c : cases) {
        LanguageSys sys(c.language);
        ASSERT_TRUE(start()) << c.language;
        KyDBAsset* greet = m_factory->createAsset<KyDBAsset>("Greet");
        ASSERT_NE(greet, nullptr);
        EXPECT_EQ(greet->getData()["Greeting"].asString(), c.greeting) << c.language;
        greet->reload();
        EXPECT_EQ(greet->getData()["Greeting"].asString(), c.greeting) << c.language << " after reload";
        m_factory->reloadAsset(greet);
        EXPECT_EQ(greet->getData()["Greeting"].asString(), c.greeting) << c.language << " after reloadAsset";
        m_factory->releaseAsset(greet);
        shutDown();
    }
}

TEST_F(KyAssetFactoryTest, UnpackagedRunsBakeIntoTheCacheOnceThenLoadFromIt) {
    writeSources();
    // The path runs through platform, SKU and type. It is spelled out, so a change in how cache
    // files are named or placed fails the exists check below.
    const std::string configFile = m_root + "BakedAssets/Steam/Full/KyDBAsset/cc4547299932d61";
    const struct {
        const char* step;
        int baked;
        int cached;
        int configValue;
    } steps[] = {
        {"first run bakes both", 2, 0, 2},
        {"second run reads both from the cache", 0, 2, 2},
        {"a changed source bakes that asset alone", 1, 1, 5},
        {"a damaged cache file is a miss and bakes again", 1, 1, 5},
    };
    // The steps build on each other through the cache on disk, so their order matters. A new
    // factory is started in each, and its load counts cover that step alone.
    for (const auto& s : steps) {
        // The step texts double as switches: the words "changed" and "damaged" trigger the edits,
        // so rewording a step can turn its edit off.
        if (std::string(s.step).find("changed") != std::string::npos)
            write("Data/DBs/ConfigDB.json", R"js({"b": 1, "a": 5, "C": 3})js");
        if (std::string(s.step).find("damaged") != std::string::npos) {
            // Cuts three bytes off ConfigDB's cache file only, so Other still comes from the
            // cache. The source is unchanged, so the new bake gives 5 again.
            std::filesystem::resize_file(configFile, std::filesystem::file_size(configFile) - 3);
        }
        ASSERT_TRUE(start()) << s.step;
        KyDBAsset* config = m_factory->createAsset<KyDBAsset>("ConfigDB");
        KyDBAsset* other = m_factory->createAsset<KyDBAsset>("Other");
        ASSERT_NE(config, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(config->getData()["a"].asInt(), s.configValue) << s.step;
        EXPECT_EQ(other->getData().size(), 3) << s.step;
        EXPECT_EQ(m_factory->getLoadCounts().baked, s.baked) << s.step;
        EXPECT_EQ(m_factory->getLoadCounts().cache, s.cached) << s.step;
        EXPECT_EQ(m_factory->getLoadCounts().package, 0) << s.step;
        EXPECT_TRUE(std::filesystem::exists(configFile)) << s.step;
        m_factory->releaseAsset(config);
        m_factory->releaseAsset(other);
        shutDown();
    }
}

// Staleness must pass through a chain. Only Other's source changes, and Outer names just Inner,
// yet Outer may not be read from the cache.
TEST_F(KyAssetFactoryTest, CachedAssetsWithStaleDependenciesBakeAgain) {
    writeSources();
    // Outer's bake names Inner, whose bake names Other.
    write("Data/AssetLists/Nests.json", R"js({
      "Outer": {"Children": [["KyTestNestAsset", "Inner"]], "Uses": [["KyTestNestAsset", "Inner"]]},
      "Inner": {"Children": [["KyDBAsset", "Other"]], "Uses": [["KyDBAsset", "Other"]]}})js");
    for (int run = 0; run < 3; ++run) {
        if (run == 2) write("Data/DBs/Other.json", R"js([1, 2, 3, 4])js");
        ASSERT_TRUE(start()) << run;
        // Loading Outer also loads Inner, which loads Other, so a run makes three loads in total.
        KyAsset* outer = m_factory->createAsset("KyTestNestAsset", "Outer");
        ASSERT_NE(outer, nullptr);
        const KyAssetFactory::LoadCounts counts = m_factory->getLoadCounts();
        // First run: all three bake. Second: all three come from the cache.
        // Third: Other changed, so Outer (through Inner) and Inner bake again
        // and Other too.
        EXPECT_EQ(counts.baked, run == 1 ? 0 : 3) << run;
        EXPECT_EQ(counts.cache, run == 1 ? 3 : 0) << run;
        m_factory->releaseAsset(outer);
        shutDown();
    }
}

TEST_F(KyAssetFactoryTest, AssetSchemaChoicesListTheDatabasesAssets) {
    writeSources();
    ASSERT_TRUE(start());
    KyJsonContainer schema;
    addSchemaAssetProperty(schema, "Config", "KyDBAsset", "ConfigDB", "pick one");
    addSchemaAssetProperty(schema, "Nothing", "KyStringAsset", "", "");
    const KyJsonContainer& choices = schema["Properties"][0]["Choices"];
    ASSERT_EQ(choices.size(), int(m_factory->getAssetNames("KyDBAsset").size()));
    // The choices must match the database's names in order as well as in number. A type without
    // assets gets no "Choices" member at all, rather than an empty list.
    for (int i = 0; i < choices.size(); ++i)
        EXPECT_EQ(choices[i].asString(), m_factory->getAssetNames("KyDBAsset")[size_t(i)]);
    EXPECT_EQ(schema["Properties"][0]["Default"].asString(), "ConfigDB");
    EXPECT_FALSE(schema["Properties"][1].hasMember("Choices"));
}

TEST_F(KyAssetFactoryTest, WithADevelopmentHostACacheMissPreparesABakeRequestAndBakesNothing) {
    writeSources();
    KyScopedComponent<KyDevHostComm> host;
    host.create();
    // The host has to be up before the asset is requested, since its presence decides whether a
    // cache miss is baked here or turned into a request.
    ASSERT_TRUE(host->init("devhost"));
    ASSERT_TRUE(start());
    KyDBAsset* config = m_factory->createAsset<KyDBAsset>("ConfigDB");
    ASSERT_NE(config, nullptr) << "a failed load still gives the asset";
    EXPECT_EQ(m_factory->getLoadCounts().baked, 0);
    const KyArray<uint8_t>& request = host->getOutgoing();
    // The request is six zero-ended texts: 6 + 5 + 6 + 5 + 10 + 9 = 41 bytes. The length is given
    // because the string would otherwise stop at the first zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data()), size_t(request.size())),
              std::string("asset\0bake\0Steam\0Full\0KyDBAsset\0ConfigDB\0", 41));
    m_factory->releaseAsset(config);
    shutDown();
    // The request read above belongs to the host and must not be used after this.
    host.reset();

    ASSERT_TRUE(start());  // without the host the same miss bakes here
    config = m_factory->createAsset<KyDBAsset>("ConfigDB");
    EXPECT_EQ(config->getData()["a"].asInt(), 2);
    // A bake, not a cache hit: the run with the host left nothing in the cache.
    EXPECT_EQ(m_factory->getLoadCounts().baked, 1);
    m_factory->releaseAsset(config);
}
