// The unused-assets walk over a small content root: its states in order,
// one entry a frame, "Done" on the first tick of an empty list, every
// workspace project and project asset initialised once unless a project of
// its name is live already, and the database's unused assets at the end.
#include "KyAssetFactory.h"
#include "KyContainerEntity.h"
#include "KyDBAsset.h"
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyFastContainerData.h"
#include "KyGameContentRoot.h"
#include "KyGameUtil.h"
#include "KyPfxAsset.h"
#include "KyPosixFile.h"
#include "KyProjectManager.h"
#include "KyScopedComponent.h"
#include "KyUnusedAssetsGameMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>

namespace {
// Creates (and gives back) the database asset named like itself once its
// project is initialised: an asset only a live project's entities use.
class UnusedAssetsProbeEntity final : public KyEntity {
public:
    // The name in this record is also the "type" string of the project JSON and one of the
    // database lines in start(); change one and the others must follow.
    static const KyTypeRecord kTypeRecord;
    UnusedAssetsProbeEntity() : KyEntity(0) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Asks for the database named like this entity and gives it back at once, so the use is on
    // record while no reference stays behind. A null result is skipped, as there is nothing to
    // release.
    void onPostLoad() override {
        KyAssetFactory* factory = KyAssetFactory::instance();
        if (KyDBAsset* db = factory->createAsset<KyDBAsset>(getName().c_str())) factory->releaseAsset(db);
    }
};
const KyTypeRecord UnusedAssetsProbeEntity::kTypeRecord = {"UnusedAssetsProbeEntity", &KyEntity::kTypeRecord};

// A project whose one child probes the database asset `probe`.
std::string unusedAssetsProject(const char* probe) {
    // For "AlphaOnly" the child is named AlphaOnly, and its onPostLoad() then asks for the
    // database of that name. The name is pasted in without escaping, so it must hold no quote or
    // backslash.
    return std::string(R"({"RootEntity": {"type": "KyContainerEntity", "data": {"ChildEntities": [)"
                       R"({"type": "UnusedAssetsProbeEntity", "name": ")") +
           probe + R"(", "data": {}}]}}})";
}

void registerUnusedAssetsTypes() {
    registerGameDataAssetTypes();
    KyAssetFactory::instance()->registerType("KyPfxAsset", &KyPfxAsset::create, &KyPfxAsset::schema,
                                             &KyPfxAsset::bake, KyPfxAsset::kVersion, true);
}

class UnusedAssetsGameModeTest : public ::testing::Test {
protected:
    // `names`: ConstantDB "Names"; `live`: a project root of that name is
    // registered with the repository before the walk ("" none).
    void start(const char* names, const char* live = "") {
        // `names` is pasted in as raw JSON, so it must be a complete value such as {"Boats": [],
        // "Drivers": []}.
        content.write("Data/DBs/ConstantDB.json", std::string(R"({"Names": )") + names + "}");
        // Three of these empty databases have a project that probes them. No project names
        // NeverUsed, so it stays unused even after a full walk.
        for (const char* db : {"AlphaOnly", "BetaOnly", "GammaOnly", "NeverUsed"})
            content.write(std::string("Data/DBs/") + db + ".json", "{}");
        content.write("Data/AssetLists/DBs.json", R"({"ConstantDB": {"File": "Data/DBs/ConstantDB.json"},
            "AlphaOnly": {"File": "Data/DBs/AlphaOnly.json"}, "BetaOnly": {"File": "Data/DBs/BetaOnly.json"},
            "GammaOnly": {"File": "Data/DBs/GammaOnly.json"}, "NeverUsed": {"File": "Data/DBs/NeverUsed.json"}})");
        content.write("Projects/Games/Alpha.kyprj", unusedAssetsProject("AlphaOnly"));
        content.write("Projects/Games/Beta.kyprj", unusedAssetsProject("BetaOnly"));
        content.write("Projects/Games/Gamma.kyprj", unusedAssetsProject("GammaOnly"));
        content.write("Data/AssetLists/Projects.json", R"({"Alpha": {"File": "Projects/Games/Alpha.kyprj"},
            "Beta": {"File": "Projects/Games/Beta.kyprj"}})");
        // Gamma is not in the project list above and is reached through this workspace alone, so
        // GammaOnly counts as used only if the workspace's projects are walked too.
        content.write("Projects/Games/Both.kywsp", R"({"KyWorkspace": ["Projects/Games/Gamma.kyprj"]})");
        content.write("Data/AssetLists/Workspaces.json", R"({"Levels": {"File": "Projects/Games/Both.kywsp"}})");
        // copy_file() does not create directories, so the target one must exist first.
        std::filesystem::create_directories(content.root + "Data/Pfx");
        std::filesystem::copy_file(std::string(KY_SOURCE_DIR) + "/data/Data/Pfx/Generic.json",
                                   content.root + "Data/Pfx/Generic.json");
        content.write("Data/AssetLists/Pfx.json", R"({"Generic": {"File": "Data/Pfx/Generic.json"}})");
        content.write("Data/AssetLists/Assets.json", R"({"KyDBAsset": "Data/AssetLists/DBs.json",
            "KyProjectAsset": "Data/AssetLists/Projects.json", "KyWorkspaceAsset": "Data/AssetLists/Workspaces.json",
            "KyPfxAsset": "Data/AssetLists/Pfx.json"})");
        file.create();
        ASSERT_TRUE(file->init(content.root, ""));
        factory.create();
        ASSERT_TRUE(factory->init(&registerUnusedAssetsTypes, "Full"));
        entities.create();
        entities->init();
        KyJsonContainer lines;
        lines.makeArray();
        lines[0].putValue("KyContainerEntity");
        lines[1].putValue("UnusedAssetsProbeEntity");
        const KyFastContainerData baked(lines);
        entities->addDatabaseLines(baked.getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<UnusedAssetsProbeEntity>();
        repository.create()->init();
        projects.create();
        util.create()->init();
        if (*live) {
            // This root has no children, so it only occupies the name and probes nothing. The
            // fixture keeps a reference to it until TearDown() drops it.
            liveRoot = new KyContainerEntity();
            liveRoot->setName(live);
            repository->addProject(liveRoot);
        }
    }
    void TearDown() override {
        // The root must leave the repository while the repository still exists, and before the
        // fixture drops its own reference.
        if (liveRoot) {
            repository->removeProject(liveRoot);
            liveRoot->removeRef();
        }
        // Reverse of the order of creation in start(): the later services go first, the file
        // system last.
        util.reset();
        projects.reset();
        repository.reset();
        entities.reset();
        factory.reset();
        file.reset();
    }
    // Ticks until the walk is in `state`; false after `frames` ticks.
    bool tickInto(KyUnusedAssetsGameMode& mode, const char* state, int frames = 40) {
        // The state is checked before each tick, so a walk already in `state` is not ticked at
        // all, and the tick that enters it is the last. A non-empty result from tick() fails the
        // test without ending the loop.
        for (int i = 0; i < frames && !mode.getFSM().isInState(state); ++i) EXPECT_EQ(mode.tick(0.1f), "");
        return mode.getFSM().isInState(state);
    }
    std::deque<std::string> unused() const {
        std::deque<std::string> out;
        KyUnusedAssetsGameMode::findUnusedAssets(out);
        return out;
    }

    // Members are destroyed in reverse order, so the content root, declared first, outlives the
    // services declared after it.
    KyGameContentRoot content{"kyunusedassets", {}, {}};
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAssetFactory> factory;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyEntityRepository> repository;
    KyScopedComponent<KyProjectManager> projects;
    KyScopedComponent<KyGameUtil> util;
    KyContainerEntity* liveRoot = nullptr;
};
}  // namespace

TEST_F(UnusedAssetsGameModeTest, AnEmptyBoatListPulsesDoneOnTheFirstTickAndTheWalkGoesOnWithTheDrivers) {
    start(R"({"Boats": [], "Drivers": ["First", "Second"]})");
    KyUnusedAssetsGameMode mode;
    ASSERT_TRUE(mode.enter());
    EXPECT_TRUE(mode.getFSM().isInState("Boats"));
    EXPECT_EQ(mode.tick(0.1f), "");
    EXPECT_TRUE(mode.getFSM().isInState("Boats")) << "the pulse moves the walk on at the next evaluation";
    // This one tick both moves to Drivers and handles "First", so only "Second" is left in the
    // queue.
    mode.tick(0.1f);
    EXPECT_TRUE(mode.getFSM().isInState("Drivers"));
    EXPECT_EQ(mode.getQueue(), (std::deque<std::string>{"Second"})) << "one driver a frame";
    mode.tick(0.1f);
    EXPECT_TRUE(mode.getQueue().empty());
    // The tick before emptied the queue, but the state finds that out only now, and the change to
    // Workspaces takes one more tick. Two drivers thus cost three ticks in the state.
    mode.tick(0.1f);
    EXPECT_TRUE(mode.getFSM().isInState("Drivers")) << "an empty queue found: Done";
    mode.tick(0.1f);
    EXPECT_TRUE(mode.getFSM().isInState("Workspaces"));
    EXPECT_TRUE(tickInto(mode, "Projects"));
    EXPECT_TRUE(tickInto(mode, "Result"));
    mode.exit();
}

TEST_F(UnusedAssetsGameModeTest, TheSkuEntryOfTheNamesReplacesTheListsItHolds) {
    // The "Full" entry holds Boats but no Drivers, so Skiff and Racer replace Sample while the
    // outer driver list stays in force.
    start(R"({"Boats": ["Sample"], "Drivers": ["Default", 3], "Full": {"Boats": ["Skiff", "Racer"]}})");
    EXPECT_EQ(util->getBoatNames(), (std::vector<std::string>{"Skiff", "Racer"}));
    EXPECT_EQ(util->getDriverNames(), (std::vector<std::string>{"Default"})) << "the number is left out";
    KyUnusedAssetsGameMode mode;
    ASSERT_TRUE(mode.enter());
    // No tick has run yet: entering the mode already fills the queue with the boats, in list
    // order.
    EXPECT_EQ(mode.getQueue(), (std::deque<std::string>{"Skiff", "Racer"}));
    mode.exit();
}

TEST_F(UnusedAssetsGameModeTest, EveryProjectIsInitialisedOnceAndTheNeverUsedAssetsAreCounted) {
    start(R"({"Boats": [], "Drivers": []})");
    KyUnusedAssetsGameMode mode;
    ASSERT_TRUE(mode.enter());
    ASSERT_TRUE(tickInto(mode, "Result"));
    const std::deque<std::string> found = unused();
    // AlphaOnly and BetaOnly were used through the project assets, GammaOnly through the
    // workspace. An entry reads type, colon, name.
    EXPECT_EQ(found, (std::deque<std::string>{"KyDBAsset:NeverUsed"}));
    EXPECT_EQ(mode.getUnusedCount(), 1);
    EXPECT_EQ(repository->getEntityCount(), 0u) << "every project was released and unloaded";
    mode.exit();
    // The particle asset is held from enter on; the audio banks this content lacks are not asked for.
    EXPECT_NE(factory->findAsset("KyPfxAsset", "Generic"), nullptr);
    // Counted after exit(), so the hold on the particle asset lasts beyond the walk.
    EXPECT_EQ(factory->getPermanentAssetCount(), 1);
}

// The live root named Alpha keeps the walk from initialising that project, so its probe child
// never asks for AlphaOnly. Beta and Gamma go through as usual, which leaves two unused databases.
TEST_F(UnusedAssetsGameModeTest, AProjectAlreadyLiveIsLoadedButNotInitialisedSoWhatOnlyItsEntitiesUseStaysUnused) {
    start(R"({"Boats": [], "Drivers": []})", "Alpha");
    KyUnusedAssetsGameMode mode;
    ASSERT_TRUE(mode.enter());
    ASSERT_TRUE(tickInto(mode, "Result"));
    EXPECT_TRUE(factory->wasAssetUsed("KyProjectAsset", "Alpha")) << "loaded all the same";
    EXPECT_EQ(unused(), (std::deque<std::string>{"KyDBAsset:AlphaOnly", "KyDBAsset:NeverUsed"}));
    EXPECT_EQ(mode.getUnusedCount(), 2);
    EXPECT_TRUE(repository->hasProject("Alpha")) << "the live project is left as it was";
    mode.exit();
}
