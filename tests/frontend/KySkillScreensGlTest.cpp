// The skill and statistics screens of data/ on the OpenGL device, over the
// shipped abilities, stunt groups and levels with a new career's profile (2
// skill points at level 1). The first page shows the owned Basic group's
// chains (two teal tiles with the text between them) and no cost in red;
// selecting the group plays its stunt on the preview; the second page shows
// Pro's cost of 3 in red and only there; the statistics screen draws its
// rows over the wave background. KY_SKILLS_PNG,
// KY_SKILLS_PAGE2_PNG and KY_STATS_PNG=<path> also write the frames.
#include "KyReadRest.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyFrontendRegistration.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameStatsEntity.h"
#include "KyGameUtil.h"
#include "KyGlTestVideo.h"
#include "KyParseJson.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KySheetFile.h"
#include "KySkillListEntity.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyStunt.h"
#include "KyStuntBoatSelectorEntity.h"
#include "KyStuntGroup.h"
#include "KyStuntManager.h"
#include "KyTestPng.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"
#include "KyWidgetsRegistration.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

namespace {
std::string skillDataFile(const std::string& path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path);
    return kyReadRest(in);
}

KyJsonContainer skillSheet(const char* name) {
    return kyReadSheetFile(std::string(KY_SOURCE_DIR) + "/data/Data/Spreadsheets/" + name + ".tsv");
}
}  // namespace

class SkillScreensGlTest : public KyGlTestFixture {
protected:
    static constexpr int kWidth = 810, kHeight = 540;  // half the authoring size, 1620 x 1080
    void SetUp() override {}
    void open(const char* screenName) {
        openDevice("skill screens", kWidth, kHeight);
        if (IsSkipped()) return;
        events.create();
        storage.create();
        util.create();
        util->setDatabase("ConstantDB", parse(skillDataFile("Data/DBs/ConstantDB.json").c_str()));
        util->setDatabase("AbilityDB", parse(skillDataFile("Data/DBs/AbilityDB.json").c_str()));
        util->setDatabase("BoatDB", parse(skillDataFile("Data/DBs/BoatDB.json").c_str()));
        util->setDatabase("DriverDB", parse(skillDataFile("Data/DBs/DriverDB.json").c_str()));
        for (const char* sheet : {"Events", "Tracks", "Decals", "Boats", "Skins"}) util->setSheet(sheet, skillSheet(sheet));
        stunts.create();
        stunts->load(skillSheet("StuntGroups"), skillSheet("Stunts"));
        stats.create();
        KyGameConfig::current() = KyGameConfig();
        for (const char* name : {"Skills", "Statistics"})
            content.extraProjects[std::string("Screens/") + name] =
                skillDataFile(std::string("Projects/Screens/") + name + ".kyprj");
        for (const char* name : {"ItemOwned", "ItemNotOwned", "ItemFrameSelected", "TileBack", "Arrows",
                                 "StuntBoost", "BoostStart", "Drafting", "StatsBackground"})
            content.extraTextures[std::string("UI/Skills/") + name] =
                std::string("Data/Textures/UI/Skills/") + name + ".tga";
        content.extraTextures["UI/Lock"] = "Data/Textures/UI/Lock.tga";
        for (const char* name : {"UI/ButtonSelected", "UI/ButtonUnselected"})
            content.extraTextures[name] = std::string("Data/Textures/") + name + ".tga";
        ASSERT_TRUE(content.open());
        game.create();
        game->loadProfile();
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerWidgetTypes(registry);
        registerFrontendTypes(registry);
        project = content.showScreen(screenName, registry);
        ASSERT_NE(project, nullptr);
        screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
        for (int i = 0; i < 10; ++i) screen->tick(0.1f, 0);
    }
    void TearDown() override {
        content.releaseScreen(project);
        game.reset();
        content.close();
        stats.reset();
        stunts.reset();
        util.reset();
        storage.reset();
        events.reset();
        closeDevice();
    }
    void drawFrame(const char* pngVariable) {
        beginClearedScene(KyColor{0, 0, 0, 255});
        screen->draw();
        content.sort->submitFrame();
        content.sort->flush();
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        if (const char* png = std::getenv(pngVariable)) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    }
    // Pixels passing `test` in an authoring-pixel box.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        int n = 0;
        for (int y = std::max(int(y0 * kHeight / 1080), 0); y < std::min(int(y1 * kHeight / 1080), kHeight); ++y)
            for (int x = std::max(int(x0 * kWidth / 1620), 0); x < std::min(int(x1 * kWidth / 1620), kWidth); ++x)
                n += test(&frame[(size_t(y) * kWidth + x) * 4]);
        return n;
    }
    static bool red(const uint8_t* p) { return p[0] > 170 && p[1] < 70 && p[2] < 70; }
    static bool teal(const uint8_t* p) { return p[1] > 130 && p[2] > 120 && p[0] < 90 && p[1] > p[0] + 60; }
    static bool lit(const uint8_t* p) { return p[0] + p[1] + p[2] > 120; }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyStuntManager> stunts;
    KyScopedComponent<KyStatsManager> stats;
    KyScopedComponent<KyGameManager> game;
    KyUIScreenTestContent content;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(SkillScreensGlTest, TheOwnedGroupShowsItsChainsAndOnlyTheUnaffordableCostIsRed) {
    open("Screens/Skills");
    if (IsSkipped()) return;
    auto* list = static_cast<KySkillListEntity*>(screen->findChild("List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getLevel(), 1);
    ASSERT_EQ(list->getItemCount(), 3) << "two abilities' first stages and the Basic group";
    drawFrame("KY_SKILLS_PNG");
    // The list's rows are 130 apart from (90, 200); row 2 is Basic, its
    // tiles from x 90 + 124 = 214 at y 200 + 260 + 58 = 518 (56 square), the
    // second chain after the first tile's 56 and the measured "or".
    EXPECT_GT(count(214, 518, 270, 574, teal), 150) << "the first chain's tile";
    EXPECT_GT(count(280, 518, 420, 574, teal), 150) << "the second chain's tile after the text";
    // The costs stand right-aligned in 730..970 (the pictures at the rows'
    // left hold red lamps of their own).
    EXPECT_EQ(count(730, 200, 970, 850, red), 0) << "every cost on page 1 is affordable";

    // Selecting the group plays its stunt on the preview beside the list.
    const auto* preview = static_cast<const KyStuntBoatSelectorEntity*>(screen->findChild("Preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getShownStunt(), nullptr);
    list->setSelectedIndex(2, true);
    screen->tick(0.1f, 0);
    ASSERT_NE(preview->getShownStunt(), nullptr) << "SelStunt played the Basic group";
    EXPECT_EQ(preview->getShownStunt()->group->name, "Basic");
    list->setSelectedIndex(0, true);

    list->setLevel(2);
    for (int i = 0; i < 5; ++i) screen->tick(0.1f, 0);
    drawFrame("KY_SKILLS_PAGE2_PNG");
    const int pro = [&] {
        for (int32_t i = 0; i < list->getItemCount(); ++i)
            if (list->getItem(i)->getName() == "Pro") return i;
        return -1;
    }();
    ASSERT_GE(pro, 0);
    // Its cost "3 SP" on its row's first line.
    const float top = 200.0f + 130.0f * float(pro) + 8.0f;
    EXPECT_GT(count(730, top, 970, top + 48, red), 20) << "Pro's cost, 3 of 2 points";
    EXPECT_EQ(count(730, 200, 970, top - 10, red) + count(730, top + 60, 970, 850, red), 0)
        << "no other cost is red";
}

TEST_F(SkillScreensGlTest, TheStatisticsRowsDrawOverTheirBackground) {
    open("Screens/Statistics");
    if (IsSkipped()) return;
    auto* table = static_cast<KyGameStatsEntity*>(screen->findChild("Table"));
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->getRows().size(), 20u);
    EXPECT_GT(table->getMaxOffset(), 0.0f) << "more rows than fit";
    drawFrame("KY_STATS_PNG");
    // The background fills 260..1360 x 180..940; the labels are lit text
    // on it, and nothing is drawn beside the table.
    auto blue = [](const uint8_t* p) { return p[2] > 40 && p[2] > p[0] + 20; };
    EXPECT_GT(count(1100, 300, 1300, 900, blue), 5000) << "the background";
    EXPECT_GT(count(290, 184, 900, 240, lit), 100) << "the first row's label";
    EXPECT_EQ(count(0, 300, 240, 900, lit), 0) << "nothing left of the table";
}
