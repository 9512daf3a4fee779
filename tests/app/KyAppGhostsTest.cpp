// What the program hands the recorded-run pieces: replayed stunts from the
// current stunt table (top-level ones, and follow-ups only under their
// parent), paint names from the sample "Colors" sheet for the replayed and
// the display boat, and the boat manager's local humans and AI boats for
// the development recorders.
#include "KyAppGhosts.h"
#include "KyAssetFactory.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyDBAsset.h"
#include "KyDriverEntity.h"
#include "KyGenericDataAsset.h"
#include "KyGhostBoatEntity.h"
#include "KyGhostRecorderList.h"
#include "KyJsonReader.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KySheetFile.h"
#include "KySpreadsheetAsset.h"
#include "KyStunt.h"
#include "KyStuntTable.h"
#include "KyUiBoat.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
// The sample sheets are read from the source tree, so the stunt names, their order and the colour
// values expected below must match what those sheets hold.
const std::string kAppGhostsSheets = std::string(KY_SOURCE_DIR) + "/data/Data/Spreadsheets/";

// Ties the hooks to a scope, so they are uninstalled even when an ASSERT returns early from a
// test. Each test declares it first, which makes it the last local to be destroyed.
struct InstalledGhostHooks {
    InstalledGhostHooks() { KyAppGhosts::install(); }
    ~InstalledGhostHooks() { KyAppGhosts::uninstall(); }
};

// Answers only the AI question; whatever else is asked of it comes from the base class. The human
// stub below overrides both isHuman and isLocal, since the recorders want local humans.
class AiStubDriver final : public KyDriverEntity {
public:
    explicit AiStubDriver(KyBoatEntity& boat) : KyDriverEntity(boat) {}
    bool isAi() const override { return true; }
};

class HumanStubDriver final : public KyDriverEntity {
public:
    explicit HumanStubDriver(KyBoatEntity& boat) : KyDriverEntity(boat) {}
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
};

// Handed to the factory's init as its callback. It registers on the global instance, so the
// factory component has to be created first.
void registerSheetType() {
    KyAssetFactory::instance()->registerType("KySpreadsheetAsset", &KySpreadsheetAsset::create,
                                             &KySpreadsheetAsset::schema, &KySpreadsheetAsset::bake,
                                             KySpreadsheetAsset::kVersion, true);
}
}  // namespace

TEST(AppGhosts, ReplayedStuntsComeFromTheCurrentStuntTable) {
    InstalledGhostHooks hooks;
    KyStuntTable table;
    table.load(kyReadSheetFile(kAppGhostsSheets + "StuntGroups.tsv"), kyReadSheetFile(kAppGhostsSheets + "Stunts.tsv"));
    auto& find = KyGhostBoatEntity::hooks().findStunt;
    KyGhostBoatEntity::StuntInfo info;
    // Asked before setCurrent, so this covers the lookup with no table to search.
    EXPECT_FALSE(find(1u, 0, info)) << "no current table";
    KyStuntTable::setCurrent(&table);

    // The first root stunt is looked up by its own hash. The asserts that follow pin the sheet's
    // order, Spin first with a follow-up and Flip second, before followUps[0] is dereferenced.
    const KyStunt* spin = KyStuntTable::findStunt(table.getRootStunts(), table.getRootStunts()[0]->nameHash);
    ASSERT_NE(spin, nullptr);
    ASSERT_EQ(spin->name, "Spin");
    ASSERT_FALSE(spin->followUps.empty());
    const KyStunt* twist = spin->followUps[0].get();
    const KyStunt* flip = table.getRootStunts()[1].get();
    ASSERT_EQ(flip->name, "Flip");

    // The second argument is the parent's name hash, and 0 asks for a top-level stunt.
    ASSERT_TRUE(find(spin->nameHash, 0, info));
    EXPECT_FLOAT_EQ(info.blendInTime, spin->group->blendInTime);
    EXPECT_FLOAT_EQ(info.blendOutTime, spin->group->blendOutTime);
    EXPECT_FLOAT_EQ(info.timeFactor, spin->group->timeFactor);
    EXPECT_FALSE(info.detach);
    // The same info is reused: detach was false after Spin, so true here shows that the lookup
    // wrote it for Flip.
    ASSERT_TRUE(find(flip->nameHash, 0, info));
    EXPECT_TRUE(info.detach) << "the table's detach flag";

    EXPECT_FALSE(find(twist->nameHash, 0, info)) << "a follow-up is no top-level stunt";
    EXPECT_TRUE(find(twist->nameHash, spin->nameHash, info)) << "but is found under its parent";
    EXPECT_FALSE(find(twist->nameHash, flip->nameHash, info)) << "and not under another stunt";
    EXPECT_FALSE(find(0xDEADBEEFu, 0, info));
    // The table is a local of this test, so the current pointer is cleared before the table is
    // destroyed.
    KyStuntTable::setCurrent(nullptr);
}

TEST(AppGhosts, PaintNamesComeFromTheColourSheet) {
    InstalledGhostHooks hooks;
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/kyappghostsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = std::string(pattern) + "/";
    std::filesystem::create_directories(root + "Data/Spreadsheets");
    std::filesystem::create_directories(root + "Data/AssetLists");
    std::filesystem::copy_file(kAppGhostsSheets + "Colors.tsv", root + "Data/Spreadsheets/Colors.tsv");
    // The lookup is a chain: GameInfo.json names the asset list, that list names the sheet list,
    // and the sheet list maps "Colors" to its file. Each temporary stream closes at the end of its
    // statement, so the text is on disk before the factory reads it.
    std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
    std::ofstream(root + "Data/AssetLists/Assets.json")
        << R"({"KySpreadsheetAsset": "Data/AssetLists/Spreadsheets.json"})";
    std::ofstream(root + "Data/AssetLists/Spreadsheets.json")
        << R"({"Colors": {"File": "Data/Spreadsheets/Colors.tsv"}})";
    {
        // The inner scope destroys the factory first, then the file component, and both before the
        // directory is removed.
        KyScopedComponent<KyPosixFile> file;
        file.create()->init(root, "");
        KyScopedComponent<KyAssetFactory> factory;
        factory.create();
        ASSERT_TRUE(factory->init(&registerSheetType, "Full"));
        for (auto* hook : {&KyGhostBoatEntity::hooks().lookupColor, &KyUiBoat::hooks().lookupColor}) {
            // The odd starting value matches neither expectation. After "Red" the colour holds
            // 200, 24, 24, so the failed "Mauve" lookup must overwrite it with black, not merely
            // return false.
            KyColor c{1, 2, 3, 4};
            EXPECT_TRUE((*hook)("Red", c));
            EXPECT_EQ(c, (KyColor{200, 24, 24, 255}));
            EXPECT_FALSE((*hook)("Mauve", c));
            EXPECT_EQ(c, (KyColor{0, 0, 0, 255})) << "opaque black for an unknown name";
        }
    }
    std::filesystem::remove_all(root);
}

TEST(AppGhosts, TheRecordersTakeTheBoatManagersHumansAndAi) {
    InstalledGhostHooks hooks;
    KyScopedComponent<KyBoatManager> manager;
    manager.create()->init();
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
    // Humans and AI are interleaved, so the expected lists, boats 0 and 3 against 1 and 2, check
    // both the sorting and that the order of adding is kept.
    for (bool ai : {false, true, true, false}) {
        auto boat = std::make_unique<KyBoatEntity>();
        if (ai) boat->setDriver(std::make_unique<AiStubDriver>(*boat));
        else boat->setDriver(std::make_unique<HumanStubDriver>(*boat));
        manager->addBoat(boat.get());
        boats.push_back(std::move(boat));
    }
    std::vector<KyBoatEntity*> humans, ais;
    KyGhostRecorderList::hooks().getBoats(humans, ais);
    EXPECT_EQ(humans, (std::vector<KyBoatEntity*>{boats[0].get(), boats[3].get()}));
    EXPECT_EQ(ais, (std::vector<KyBoatEntity*>{boats[1].get(), boats[2].get()}));
    // The vector owns the boats and the manager was given raw pointers. The vector is destroyed
    // before the manager, so the boats are taken out first.
    for (auto& b : boats) manager->removeBoat(b.get());
}
