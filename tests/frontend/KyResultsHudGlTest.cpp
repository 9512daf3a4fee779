// The post-game HUDs of data/ on the OpenGL device, read back: the race
// results draw one row picture per boat, the player's row in the highlight
// picture and the others in the plain one, and Continue ends the action
// game back to the main menu; the split-screen team HUD draws
// both tables and the team totals line. KY_RESULTS_RACE_PNG=<path> and
// KY_RESULTS_SPLIT_PNG=<path> also write the frames.
#include "KyReadRest.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyFontMacros.h"
#include "KyFrontendRegistration.h"
#include "KyGameConfig.h"
#include "KyGameEntitiesRegistration.h"
#include "KyGameUtil.h"
#include "KyGlTestVideo.h"
#include "KyHUDEntity.h"
#include "KyParseJson.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"
#include "KyTestPng.h"
#include "KyUIScreenTestContent.h"
#include "KyWidgetsRegistration.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
// Takes the name without folder or extension: "RacePostGameHUD" gives
// data/Projects/HUDs/RacePostGameHUD.kyprj below the source directory.
std::string resultsHudFile(const char* name) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Projects/HUDs/" + name + ".kyprj");
    return kyReadRest(in);
}

// Searches depth first, an entity before its children, and returns the first match, or null if the
// name is nowhere in the tree.
KyEntity* findResultsEntity(KyEntity* e, const std::string& name) {
    if (e->getName() == name) return e;
    for (KyEntity* child : e->getChildren())
        if (KyEntity* found = findResultsEntity(child, name)) return found;
    return nullptr;
}

// A driver that never steers. It is local for rivals too, so isHuman is the one answer that sets
// the player's boat apart from the others.
class ResultsGlDriver final : public KyBoatDriver {
public:
    ResultsGlDriver(KyBoatEntity& boat, bool human) : KyBoatDriver(boat), m_human(human) {}
    void tick(float) override {}
    bool isHuman() const override { return m_human; }
    bool isLocal() const override { return true; }

private:
    bool m_human;
};
}  // namespace

class ResultsHudGlTest : public KyGlTestFixture {
protected:
    // Both sides are 4/9 of the authoring size, so a row 60 authoring pixels high covers about 27
    // lines of the frame.
    static constexpr int kWidth = 720, kHeight = 480;  // the authoring shape, 1620 x 1080
    // The table's rows in authoring pixels (tools/kyscreengen/kyscreens_hud.py).
    static constexpr float kRowStep = 68.0f, kRowH = 60.0f;
    float rowY = 130.0f;  // 200 in the split-screen HUDs
    // Replaces the SetUp of the base fixture, so a test has no device and no components until it
    // calls open().
    void SetUp() override {}
    // Call it after open(), which creates the manager. The vector owns the boat and the manager
    // gets a plain pointer. The race time grows with the place, from 96.37 for the first to 97.74
    // for the second, so the times agree with the order.
    KyBoatEntity* addBoat(const std::string& name, int32_t place, bool human) {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity* b = boats.back().get();
        b->setDriver(std::make_unique<ResultsGlDriver>(*b, human));
        b->displayName = name;
        b->boatName = "Sample";
        b->race.place = place;
        b->race.rank = place;
        b->race.finished = true;
        b->race.raceTime = 95.0 + place * 1.37;
        manager->addBoat(b);
        return b;
    }
    // A skip or a failed ASSERT in here returns from this helper alone, not from the test. The
    // caller therefore has to check IsSkipped() before it touches the HUD or the components.
    void open(const char* hudName) {
        openDevice("results HUD", kWidth, kHeight);
        if (IsSkipped()) return;
        events.create();
        manager.create();
        storage.create();
        util.create();
        util->setDatabase("ConstantDB", parse(R"({"PointsTable": [10, 8, 6, 5, 4, 3, 2, 1]})"));
        // The project and the textures are entered before content.open(). A texture name maps to
        // its file, so UI/TableRow becomes Data/Textures/UI/TableRow.tga.
        content.extraProjects[std::string("HUDs/") + hudName] = resultsHudFile(hudName);
        for (const char* t : {"UI/TableRow", "UI/TableRowHighlight", "UI/TableRowSelection", "UI/ButtonSelected",
                              "UI/ButtonUnselected"})
            content.extraTextures[t] = std::string("Data/Textures/") + t + ".tga";
        ASSERT_TRUE(content.open());
        // The macros register with the drawing utility of the content.
        macros.create();
        ASSERT_TRUE(macros->init());
        // The local registry just gathers the entity types; the loop hands their create functions
        // to the content. That has to happen before project->load(), which builds the entities.
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerGameEntitiesTypes(registry);
        registerWidgetTypes(registry);
        registerFrontendTypes(registry);
        for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes())
            content.entities->registerCreateFunction(type.name.c_str(), type.create);
        KyProjectAsset* asset = content.factory->createAsset<KyProjectAsset>((std::string("HUDs/") + hudName).c_str());
        ASSERT_NE(asset, nullptr);
        project = new KyProject();
        // The result is kept and checked after the asset is released. An ASSERT around the load
        // itself would return first and leave the asset unreleased on failure.
        const bool loaded = project->load(asset);
        content.factory->releaseAsset(asset);
        ASSERT_TRUE(loaded);
        project->initialize();
        // The static_cast on the next line is valid for a KyHUDEntity and nothing else, so the
        // type is asserted first.
        ASSERT_TRUE(project->getRootEntity()->isA<KyHUDEntity>());
        hud = static_cast<KyHUDEntity*>(project->getRootEntity());
    }
    // Also runs after a skip or a failed open(), when project may still be null. Otherwise the
    // project goes first, while the content and the device still exist, and the drawing queue is
    // flushed before its reference is dropped. The device closes after everything that was built
    // on it.
    void TearDown() override {
        if (project) {
            project->release();
            content.sort->flush();
            project->removeRef();
        }
        macros.reset();
        content.close();
        boats.clear();
        util.reset();
        storage.reset();
        manager.reset();
        events.reset();
        closeDevice();
        // The configuration outlives the fixture, so the flag set by the team test is taken back
        // for the tests that follow.
        KyGameConfig::current().teamRace = false;
    }
    // Draws two frames and reads back the second. The tick between them lets the texts take up the
    // macros that the first draw has set.
    void drawFrame() {
        for (int i = 0; i < 3; ++i) hud->tick(0.1f, 255);
        // A first frame sets the macros that the next one's texts show.
        beginClearedScene(KyColor{20, 30, 60, 255});
        hud->draw();
        content.sort->submitFrame();
        content.sort->flush();
        hud->tick(0.1f, 255);
        beginClearedScene(KyColor{20, 30, 60, 255});
        hud->draw();
        content.sort->submitFrame();
        content.sort->flush();
        // Four bytes per pixel, so 720 x 480 x 4 = 1382400 bytes. The read goes into this buffer,
        // which must have its full size beforehand.
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Takes authoring coordinates, scales them to the frame and clamps them to it, so a rectangle
    // that sticks out counts its inner part. The right and bottom edges are exclusive: x from 366
    // to 378 becomes columns 162 to 167.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        int n = 0;
        for (int y = std::max(int(y0 * kHeight / 1080), 0); y < std::min(int(y1 * kHeight / 1080), kHeight); ++y)
            for (int x = std::max(int(x0 * kWidth / 1620), 0); x < std::min(int(x1 * kWidth / 1620), kWidth); ++x)
                n += test(&frame[(size_t(y) * kWidth + x) * 4]);
        return n;
    }
    int rowPixels(float x0, float x1, int row, const std::function<bool(const uint8_t*)>& test) const {
        const float y = rowY + kRowStep * float(row);
        return count(x0, y + 8, x1, y + kRowH - 8, test);
    }
    // The highlight picture's gold and the plain picture's navy.
    static bool gold(const uint8_t* p) { return p[0] > 170 && p[1] > 110 && p[2] < 110 && p[0] > p[2] + 80; }
    // No pixel can be both, since gold needs red above 170 and this needs it below 90. The clear
    // colour has a blue of exactly 60 and so counts as neither, which keeps bare background out of
    // the row counts.
    static bool navy(const uint8_t* p) { return p[2] > 60 && p[2] > p[0] + 25 && p[0] < 90; }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyBoatManager> manager;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyGameUtil> util;
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
    KyUIScreenTestContent content;
    KyProject* project = nullptr;
    KyHUDEntity* hud = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(ResultsHudGlTest, TheRaceResultsDrawARowPerBoatWithThePlayersRowHighlighted) {
    open("RacePostGameHUD");
    if (IsSkipped()) return;
    const char* names[] = {"Marlin", "Skipper", "You", "Gull", "Tern", "Pike", "Heron", "Otter"};
    // The third boat is the one human, so the highlight belongs to row 2, counted from zero.
    for (int place = 1; place <= 8; ++place) addBoat(names[place - 1], place, place == 3);
    drawFrame();
    if (const char* png = std::getenv("KY_RESULTS_RACE_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    // Sample the rows' left ends, where no text lies.
    for (int row = 0; row < 8; ++row) {
        // The sample is six columns by about 20 lines, some 120 pixels, so the limit of 20 asks
        // for roughly a sixth of them in the row's colour.
        const int highlighted = rowPixels(366, 378, row, gold);
        const int plain = rowPixels(366, 378, row, navy);
        if (row == 2) {
            EXPECT_GT(highlighted, 20) << "the player's row";
            EXPECT_LT(plain, highlighted / 4) << "the player's row";
        } else {
            EXPECT_GT(plain, 20) << "row " << row;
            EXPECT_EQ(highlighted, 0) << "row " << row;
        }
    }
    EXPECT_EQ(count(0, 0, 300, 1080, gold), 0) << "nothing beside the table";

    // Continue ends the action game back to the main menu.
    int ended = 0;
    // An event map in the test takes the part of the race. Comparing its count with exactly 1 also
    // catches an end that is sent twice.
    KyEventMap race;
    race.registerHandler("OnEndActionGame", [&](const KyParams&) { ++ended; });
    KyEntity* button = findResultsEntity(hud, "Continue");
    ASSERT_NE(button, nullptr);
    button->getComponent<KyScriptComponent>()->fire("Pressed");
    EXPECT_EQ(ended, 1);
    // The end action leaves the name of a screen stack in the game data, where the front end looks
    // for it when it opens.
    EXPECT_EQ(storage->getGameData()["InitialScreenStack"].asString(), "MainMenu");
}

TEST_F(ResultsHudGlTest, TheTeamHudShowsTheRaceAndTheStandingsWithBothTeamTotals) {
    open("SplitScreenTeamPostGameHUD");
    if (IsSkipped()) return;
    // Has to be set before the first rowPixels call, or the samples would lie 70 authoring pixels
    // above the rows of this HUD.
    rowY = 200.0f;
    KyGameConfig::current().teamRace = true;
    addBoat("Player 1", 1, true);
    addBoat("Player 2", 2, true);
    addBoat("Rival A", 3, false);
    addBoat("Rival B", 4, false);
    // The table counts teams from 0 and the macros from 1. Team 0 has 20 + 10 = 30 points, shown
    // as TEAM_1_POINTS, and team 1 has 16 + 12 = 28, shown as TEAM_2_POINTS.
    storage->getGameData()["ChampTable"] = parse(R"([
        {"Rank": 1, "Boat": "Sample", "Points": 20, "Team": 0},
        {"Rank": 2, "Boat": "Sample", "Points": 16, "Team": 1},
        {"Rank": 3, "Boat": "Sample", "Points": 12, "Team": 1},
        {"Rank": 4, "Boat": "Sample", "Points": 10, "Team": 0}])");
    drawFrame();
    if (const char* png = std::getenv("KY_RESULTS_SPLIT_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    EXPECT_EQ(macros->getMacro("TEAM_1_POINTS"), "30");
    EXPECT_EQ(macros->getMacro("TEAM_2_POINTS"), "28");
    // Two boats are human, so rows 0 and 1 must be gold in both tables. The strip is 10 authoring
    // pixels wide, about five columns of the frame, hence the lower limit than in the race test.
    for (const float x : {166.0f, 866.0f})  // the results' and the standings' left ends
        for (int row = 0; row < 2; ++row) EXPECT_GT(rowPixels(x, x + 10, row, gold), 5) << x << " row " << row;
    EXPECT_GT(rowPixels(866, 876, 2, navy), 5) << "a rival's standing";
    EXPECT_EQ(rowPixels(866, 876, 2, gold), 0) << "a rival's standing";
}
