// The entities that hold or swap assets through the factory: the
// substitute-asset entity (at post-load, on "Trigger", never between one
// asset and itself, its properties rebuilt for another type), and the audio
// bank and particle-project entities, which hold their asset from the load
// until they are destroyed and hold nothing for an empty or unknown name.
#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAudioBankAsset.h"
#include "KyAudioBankEntity.h"
#include "KyBaseAssetProperty.h"
#include "KyFastContainerData.h"
#include "KyJsonReader.h"
#include "KyPfxProjectEntity.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KySubstituteAssetEntity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Counts the HeldAsset objects alive, through their constructor and destructor. Audio banks are a
// different class and do not show up here, so tests on banks have to ask the factory instead.
int g_liveHeld = 0;

// An asset that remembers what it was asked to show.
class HeldAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    HeldAsset() { ++g_liveHeld; }
    ~HeldAsset() override { --g_liveHeld; }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader&) override { return true; }
    void unload() override {}
    // Keeps a log instead of changing anything, so a test can tell how often and with what a
    // substitution was asked for.
    bool substitute(const KyAsset* other) override {
        // A null asset is logged as an empty string, so even such a call makes the list non-empty
        // and fails the checks that expect no substitution.
        shows.push_back(other ? other->getName() : "");
        return true;
    }
    static KyAsset* create() { return new HeldAsset(); }
    static bool bake(const KyJsonContainer&, KyAssetBakeParams& params) {
        // load ignores its reader, so these four bytes only give the asset some baked data.
        params.writer.writeValue(uint32_t(0));
        return true;
    }
    std::vector<std::string> shows;
};
const KyTypeRecord HeldAsset::kTypeRecord{"KyTestHeldAsset", &KyAsset::kTypeRecord};

// One flag byte and two empty blocks: a bank with nothing in it.
bool bakeEmptyBank(const KyJsonContainer&, KyAssetBakeParams& params) {
    params.writer.writeValue(uint8_t(0));
    params.writer.writeValue(uint32_t(0));
    params.writer.writeValue(uint32_t(0));
    return true;
}

// Handed to the factory's init as its registration callback. Three type names share
// HeldAsset::create, which is what lets held() cast the assets of any of them; the bank type
// creates the real bank class and only its bake is replaced.
void registerHolderTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyTestHeldAsset", &HeldAsset::create, nullptr, &HeldAsset::bake, 1, true);
    f->registerType("KyTestOtherAsset", &HeldAsset::create, nullptr, &HeldAsset::bake, 1, true);
    f->registerType("KyPfxAsset", &HeldAsset::create, nullptr, &HeldAsset::bake, 1, true);
    f->registerType("KyAudioBankAsset", &KyAudioBankAsset::create, nullptr, &bakeEmptyBank, 1, true);
}

class KyAssetHolderEntitiesTest : public testing::Test {
protected:
    // The game info, the lists and the source file must be on disk before the factory's init, and
    // the file component must already be rooted at the temporary folder.
    void SetUp() override {
        char pattern[] = "/tmp/kyholderXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = std::string(pattern) + "/";
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        // Maps each type name to its list file, and each list then maps asset names to their
        // source entries.
        write("Data/AssetLists/Assets.json", R"({"KyTestHeldAsset": "Data/AssetLists/Held.json",
            "KyTestOtherAsset": "Data/AssetLists/Other.json", "KyPfxAsset": "Data/AssetLists/Pfx.json",
            "KyAudioBankAsset": "Data/AssetLists/Banks.json"})");
        write("Data/AssetLists/Held.json", R"({"Sea": {"File": "Data/x.txt"}, "Storm": {"File": "Data/x.txt"}})");
        // "Sea" is in this list and in the one before, so a test can change the asset type alone
        // and keep the name.
        write("Data/AssetLists/Other.json", R"({"Sea": {"File": "Data/x.txt"}, "Calm": {"File": "Data/x.txt"}})");
        write("Data/AssetLists/Pfx.json", R"({"Spray": {"File": "Data/x.txt"}})");
        write("Data/AssetLists/Banks.json", R"({"Harbour": {"File": "Data/x.txt"}})");
        write("Data/x.txt", "x");
        m_file.create();
        m_file->init(m_root, "");
        m_factory.create();
        ASSERT_TRUE(m_factory->init(&registerHolderTypes, "Full"));
    }
    void TearDown() override {
        // Goes in the reverse order of SetUp: the factory first, then the file component, then the
        // folder.
        m_factory.reset();
        m_file.reset();
        std::filesystem::remove_all(m_root);
        // Checked only after the factory is gone, so an asset still alive here was leaked by an
        // entity or by the factory.
        EXPECT_EQ(g_liveHeld, 0);
    }
    void write(const std::string& path, const std::string& text) {
        // An output stream does not create folders, so without this the write would fail silently.
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << text;
    }
    // Loads `properties` (a JSON object) into the entity as a project would.
    void load(KyEntity* entity, const char* properties, bool finish = true) {
        KyJsonContainer doc;
        KyJsonReader reader;
        // Wraps the properties in an outer object, since the entity loads from the root of the
        // document. A failed assertion here leaves only this helper, not the calling test.
        ASSERT_TRUE(reader.loadFromString(doc, std::string(R"({"Properties": )") + properties + "}"));
        const KyFastContainerData data(doc);
        entity->load(data.getRoot());
        // With finish false the entity has read its properties but has not reached postLoad, so no
        // substitution has happened yet and a test can call substitute() itself.
        if (!finish) return;
        entity->finishLoad(nullptr, 0x811c9dc5u);
        entity->postLoad();
    }
    static void destroy(KyEntity* entity) {
        // preRelease comes first because removeRef gives up the reference that create returned;
        // the pointer must not be used after that.
        entity->preRelease();
        entity->removeRef();
    }
    HeldAsset* held(const char* type, const char* name) const {
        // Gives null when the asset is not loaded, which the tests use as proof of release. The
        // cast holds only for types registered with HeldAsset::create, so a bank must be looked up
        // through the factory directly.
        return static_cast<HeldAsset*>(m_factory->findAsset(type, name));
    }

    std::string m_root;
    KyScopedComponent<KyPosixFile> m_file;
    KyScopedComponent<KyAssetFactory> m_factory;
};
}  // namespace

TEST_F(KyAssetHolderEntitiesTest, SubstituteAtPostLoadAndOnEachTriggerButNeverWithItself) {
    KyEntity* entity = KySubstituteAssetEntity::create(nullptr);
    load(entity, R"({"Asset Type": "KyTestHeldAsset", "Asset Name": "Sea", "Subst Asset Name": "Storm"})");
    HeldAsset* sea = held("KyTestHeldAsset", "Sea");
    ASSERT_NE(sea, nullptr) << "held from the load";
    ASSERT_NE(held("KyTestHeldAsset", "Storm"), nullptr);
    EXPECT_EQ(sea->shows, (std::vector<std::string>{"Storm"})) << "initially active";
    // Each firing substitutes again, even though the same asset is already shown, so the log grows
    // from one entry to two.
    entity->getComponent<KyScriptComponent>()->fire("Trigger");
    EXPECT_EQ(sea->shows, (std::vector<std::string>{"Storm", "Storm"}));
    // The entity held the last references, so sea dangles from here on and later checks look the
    // asset up again.
    destroy(entity);
    EXPECT_EQ(g_liveHeld, 0) << "the properties release what they hold";

    // Not initially active: nothing until "Trigger"; the same asset twice,
    // or a missing name, never substitutes.
    entity = KySubstituteAssetEntity::create(nullptr);
    load(entity, R"({"Initially Active": false, "Asset Type": "KyTestHeldAsset", "Asset Name": "Sea",
                     "Subst Asset Name": "Storm"})");
    EXPECT_TRUE(held("KyTestHeldAsset", "Sea")->shows.empty());
    destroy(entity);
    // These are the asset itself, a name absent from the list, and an empty name. "Initially
    // Active" is left out and the first entity showed that this means active, so both the
    // post-load attempt and the trigger are covered.
    for (const char* other : {"Sea", "Nothing", ""}) {
        entity = KySubstituteAssetEntity::create(nullptr);
        load(entity, (std::string(R"({"Asset Type": "KyTestHeldAsset", "Asset Name": "Sea", "Subst Asset Name": ")") +
                      other + "\"}")
                         .c_str());
        entity->getComponent<KyScriptComponent>()->fire("Trigger");
        // Looked up first so that an empty log means no substitution, not a missing asset.
        ASSERT_NE(held("KyTestHeldAsset", "Sea"), nullptr) << other;
        EXPECT_TRUE(held("KyTestHeldAsset", "Sea")->shows.empty()) << other;
        destroy(entity);
    }
}

TEST_F(KyAssetHolderEntitiesTest, ALoadWithAnotherAssetTypeReleasesTheOldPropertiesAndTheirAssets) {
    auto* entity = static_cast<KySubstituteAssetEntity*>(KySubstituteAssetEntity::create(nullptr));
    load(entity, R"({"Initially Active": false, "Asset Type": "KyTestHeldAsset", "Asset Name": "Sea",
                     "Subst Asset Name": "Storm"})", false);
    ASSERT_NE(held("KyTestHeldAsset", "Sea"), nullptr);
    // Kept for its address alone; the next load replaces the property, so it must not be
    // dereferenced afterwards.
    const KyBaseAssetProperty* first = entity->getAssetProperty();
    // Loads the same entity a second time without destroying it, and only the type forces the
    // asset property to be rebuilt, as the name "Sea" stays.
    load(entity, R"({"Initially Active": false, "Asset Type": "KyTestOtherAsset", "Asset Name": "Sea",
                     "Subst Asset Name": "Calm"})", false);
    EXPECT_EQ(held("KyTestHeldAsset", "Sea"), nullptr) << "released with the old property";
    EXPECT_EQ(held("KyTestHeldAsset", "Storm"), nullptr);
    ASSERT_NE(entity->getAssetProperty(), nullptr);
    EXPECT_NE(entity->getAssetProperty(), first);
    EXPECT_EQ(entity->getAssetProperty()->getAsset(), held("KyTestOtherAsset", "Sea"));
    EXPECT_EQ(entity->getSubstAssetProperty()->getAsset(), held("KyTestOtherAsset", "Calm"));
    // Called directly because neither load went as far as postLoad. The log then has exactly one
    // entry, which shows that the loads themselves substituted nothing.
    entity->substitute();
    EXPECT_EQ(held("KyTestOtherAsset", "Sea")->shows, (std::vector<std::string>{"Calm"}));

    // An unknown type holds nothing and substitutes nothing.
    load(entity, R"({"Asset Type": "KyNoSuchAsset", "Asset Name": "Sea", "Subst Asset Name": "Calm"})", false);
    // The property object still exists for an unknown type; it is only its asset that is null.
    EXPECT_EQ(entity->getAssetProperty()->getAsset(), nullptr);
    EXPECT_EQ(g_liveHeld, 0);
    // With no asset held there is no log to inspect, so this only has to return without touching a
    // null asset.
    entity->substitute();
    destroy(entity);
}

TEST_F(KyAssetHolderEntitiesTest, BankAndParticleEntitiesHoldTheirAssetWhileTheyLive) {
    auto* bank = static_cast<KyAudioBankEntity*>(KyAudioBankEntity::create(nullptr));
    auto* pfx = static_cast<KyPfxProjectEntity*>(KyPfxProjectEntity::create(nullptr));
    load(bank, R"({"Audio Bank": "Harbour"})");
    load(pfx, R"({"Pfx Asset": "Spray"})");
    ASSERT_NE(bank->getBank(), nullptr);
    EXPECT_EQ(bank->getBank(), m_factory->findAsset("KyAudioBankAsset", "Harbour"));
    // The entity holds the only reference. The lookup just above did not add one, so findAsset
    // results are borrowed.
    EXPECT_EQ(bank->getBank()->getRefCount(), 1);
    ASSERT_NE(pfx->getPfxAsset(), nullptr);
    EXPECT_EQ(pfx->getPfxAsset(), held("KyPfxAsset", "Spray"));
    destroy(bank);
    destroy(pfx);
    // The live count does not include banks, so the bank's release is checked by name.
    EXPECT_EQ(m_factory->findAsset("KyAudioBankAsset", "Harbour"), nullptr);
    EXPECT_EQ(g_liveHeld, 0);

    // Empty and unknown names hold nothing.
    for (const char* name : {"", "NoSuchName"}) {
        bank = static_cast<KyAudioBankEntity*>(KyAudioBankEntity::create(nullptr));
        pfx = static_cast<KyPfxProjectEntity*>(KyPfxProjectEntity::create(nullptr));
        load(bank, (std::string(R"({"Audio Bank": ")") + name + "\"}").c_str());
        load(pfx, (std::string(R"({"Pfx Asset": ")") + name + "\"}").c_str());
        EXPECT_EQ(bank->getBank(), nullptr) << name;
        EXPECT_EQ(pfx->getPfxAsset(), nullptr) << name;
        destroy(bank);
        destroy(pfx);
    }
    // Covers both entity kinds at once, banks included.
    EXPECT_TRUE(m_factory->getLoadedAssets().empty());
}
