// The career's screens of data/ on the OpenGL device, read back over the
// shipped series and events: the series screen's tier strip shows the
// first tier opened on its one series, a gold disc with the white marker
// on it, and the second tier as a sky-blue pill, inside the strip's gold
// corners and nowhere else; the events screen shows the race's red badge
// on its picture, and the locked event its padlock. KY_SERIES_PNG=<path>
// and KY_EVENTS_PNG=<path> also write the frames.
#include "KyReadRest.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyFrontendRegistration.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyGlTestVideo.h"
#include "KyHorizontalListEntity.h"
#include "KyParseJson.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KySeriesOverviewEntity.h"
#include "KySheetFile.h"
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
std::string careerDataFile(const std::string& path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path);
    return kyReadRest(in);
}
}  // namespace

class CareerScreensGlTest : public KyGlTestFixture {
protected:
    static constexpr int kWidth = 720, kHeight = 480;  // the authoring shape, 1620 x 1080
    void SetUp() override {}
    void open(const char* screenName) {
        openDevice("career screens", kWidth, kHeight);
        if (IsSkipped()) return;
        events.create();
        util.create();
        util->setDatabase("SeriesDB", parse(careerDataFile("Data/DBs/SeriesDB.json").c_str()));
        util->setDatabase("ConstantDB", parse(careerDataFile("Data/DBs/ConstantDB.json").c_str()));
        util->setDatabase("MultiEventDB", parse(careerDataFile("Data/DBs/MultiEventDB.json").c_str()));
        util->setSheet("Events", kyReadSheetFile(std::string(KY_SOURCE_DIR) + "/data/Data/Spreadsheets/Events.tsv"));
        KyGameConfig::current() = KyGameConfig();
        KyGameConfig::current().seriesName = "S1";
        for (const char* name : {"SeriesOverview", "EventOverview"})
            content.extraProjects[std::string("Screens/") + name] = careerDataFile(std::string("Projects/Screens/") + name + ".kyprj");
        for (const char* name : {"UI/SeriesIcons/S1", "UI/SeriesIcons/S2", "UI/SeriesIcons/S3", "UI/Lock",
                                 "UI/Overlays/Race", "UI/Overlays/Stunt", "UI/Overlays/Multi",
                                 "UI/SelectionIcons/Track_Sample", "UI/SelectionIcons/Track_Multi"})
            content.extraTextures[name] = std::string("Data/Textures/") + name + ".tga";
        ASSERT_TRUE(content.open());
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
        content.close();
        util.reset();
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
    static bool gold(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[2] < 150 && p[0] > p[2] + 80; }
    static bool sky(const uint8_t* p) { return p[2] > 200 && p[1] > 130 && p[0] < 140; }
    static bool white(const uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; }
    static bool red(const uint8_t* p) { return p[0] > 160 && p[1] < 80 && p[2] < 80; }
    static bool metal(const uint8_t* p) { return p[0] > 150 && p[2] > 160 && std::abs(int(p[0]) - int(p[2])) < 40; }
    static bool lit(const uint8_t* p) { return p[0] + p[1] + p[2] > 90; }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyGameUtil> util;
    KyUIScreenTestContent content;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(CareerScreensGlTest, TheTierStripShowsTheOpenTiersSeriesWithItsMarkerAndThePillOfTheNext) {
    open("Screens/SeriesOverview");
    if (IsSkipped()) return;
    const auto* series = static_cast<const KySeriesOverviewEntity*>(screen->findChild("Series"));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->getSelectedSeries(), 0);
    drawFrame("KY_SERIES_PNG");
    // Spacing 14: S1's disc (30 x 30) at 14, the second tier's pill (64 x
    // 26) at 58; the content, 136 wide, is centred on the strip 310..1310
    // (its left edge at 742) and its top at 250: the disc spans 756..786 x
    // 263..293 with the 12 x 12 marker in its middle, the pill 800..864 x
    // 265..291; the outline 732..888 x 244..312.
    EXPECT_GT(count(767, 274, 776, 283, white), 2) << "the marker";
    EXPECT_GT(count(756, 270, 764, 286, gold), 3) << "the disc round the marker";
    EXPECT_GT(count(806, 270, 858, 286, sky), 40) << "the second tier's pill";
    EXPECT_EQ(count(792, 270, 797, 286, sky) + count(792, 270, 797, 286, gold), 0) << "the gap between them";
    EXPECT_GT(count(740, 244, 880, 252, gold), 20) << "the corners along the top";
    EXPECT_EQ(count(310, 240, 725, 315, lit), 0) << "nothing left of the strip";
    EXPECT_EQ(count(895, 240, 1310, 315, lit), 0) << "nothing right of it";
}

TEST_F(CareerScreensGlTest, TheRaceShowsItsBadgeAndTheLockedEventItsPadlock) {
    open("Screens/EventOverview");
    if (IsSkipped()) return;
    auto* list = static_cast<KyHorizontalListEntity*>(screen->findChild("List"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->getEntries().size(), 2u);
    ASSERT_EQ(list->getCurrentIndex(), 0);
    drawFrame("KY_EVENTS_PNG");
    // The centred item (480 x 360) spans 570..1050 x 330..690; the badge's
    // disc, 60 across the picture's 1.5 times, is centred at 651, 411.
    EXPECT_GT(count(635, 395, 667, 427, red) + count(635, 395, 667, 427, white), 30) << "the race's badge";
    EXPECT_EQ(count(780, 460, 840, 560, metal), 0) << "no padlock on an open event";

    list->setSelectedIndex(1, true);
    for (int i = 0; i < 5; ++i) screen->tick(0.1f, 0);
    drawFrame("KY_EVENTS_LOCKED_PNG");
    // The padlock's body: 84 x 65 picture pixels below the middle, 1.5 times.
    EXPECT_GT(count(760, 520, 860, 580, metal), 60) << "the padlock";
}
