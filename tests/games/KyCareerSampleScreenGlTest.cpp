// The sample career screen of data/ on the OpenGL device, read back: its
// text "Level [[LEVEL]] Money [[CURRENCY]] Stars [[EVENT_STARS]]" expands
// through the game's text macros when it is drawn, so the same screen shows
// more glyph pixels for a level-10 player with 1,234,567 in the bank than
// for a new one, and the new value shows on the next frame without a
// reload. KY_CAREER_SAMPLE_PNG=<path> also writes the rich frame as a PNG.
#include "KyReadRest.h"
#include "KyEventManager.h"
#include "KyFontMacros.h"
#include "KyGameConfig.h"
#include "KyGameFontMacrosImpl.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGlTestVideo.h"
#include "KyParseJson.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyTestPng.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
constexpr int kCareerSampleWidth = 810;
constexpr int kCareerSampleHeight = 540;

std::string careerSampleSource(const char* path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path);
    return kyReadRest(in);
}
}  // namespace

class CareerSampleScreenGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("career sample", kCareerSampleWidth, kCareerSampleHeight);
        if (IsSkipped()) return;
        content.extraProjects["Screens/CareerSample"] = careerSampleSource("Projects/Screens/CareerSample.kyprj");
        ASSERT_TRUE(content.open());
        storage.create();
        util.create();
        util->setDatabase("ConstantDB", parse(R"({"Leveling": [{"Experience": 0}, {"Experience": 100},
            {"Experience": 200}, {"Experience": 300}, {"Experience": 400}, {"Experience": 500}, {"Experience": 600},
            {"Experience": 700}, {"Experience": 800}, {"Experience": 900}]})"));
        stats.create();
        game.create();
        game->loadProfile();
        engineMacros.create()->init();
        gameMacros.create()->init();
        KyProjectAsset* asset = content.factory->createAsset<KyProjectAsset>("Screens/CareerSample");
        ASSERT_NE(asset, nullptr);
        project = new KyProject();
        const bool loaded = project->load(asset);
        content.factory->releaseAsset(asset);
        ASSERT_TRUE(loaded);
        project->initialize();
        ASSERT_TRUE(project->getRootEntity() && project->getRootEntity()->isA<KyUIScreenEntity>());
        screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
        KyUITransitions::transitionIn(screen);
        for (int i = 0; i < 30; ++i) screen->tick(1.0f / 30.0f, 0);
    }
    void TearDown() override {
        if (project) {
            project->release();
            content.sort->flush();
            project->removeRef();
        }
        gameMacros.reset();
        engineMacros.reset();
        game.reset();
        stats.reset();
        util.reset();
        storage.reset();
        content.close();
        closeDevice();
        KyGameConfig::current() = KyGameConfig();
    }
    void drawFrame() {
        beginClearedScene(KyColor{0, 0, 0, 255});
        screen->draw();
        content.sort->submitFrame();
        content.sort->flush();
        frame.assign(size_t(kCareerSampleWidth) * kCareerSampleHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Bright glyph pixels in an authoring-pixel rectangle; the panel and
    // the backdrop are dark blue.
    int glyphs(float x0, float y0, float x1, float y1) const {
        const float s = float(kCareerSampleWidth) / 1620.0f;
        int n = 0;
        for (int y = int(y0 * s); y < int(y1 * s); ++y)
            for (int x = int(x0 * s); x < int(x1 * s); ++x) {
                const uint8_t* p = &frame[(size_t(y) * kCareerSampleWidth + x) * 4];
                n += p[0] > 150 && p[1] > 150 && p[2] > 150;
            }
        return n;
    }

    KyUIScreenTestContent content;
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyStatsManager> stats;
    KyScopedComponent<KyGameManager> game;
    KyScopedComponent<KyFontMacros> engineMacros;
    KyScopedComponent<KyGameFontMacros> gameMacros;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(CareerSampleScreenGlTest, TheSummaryShowsTheProfilesValuesAsTheyAreNow) {
    if (IsSkipped()) return;
    drawFrame();
    const int fresh = glyphs(210, 420, 1410, 660);
    EXPECT_GT(fresh, 200) << "level 1, money 0";
    EXPECT_EQ(glyphs(0, 0, 1620, 400), 0) << "nothing above the panel";

    game->setExperience(950);
    game->currency().purchased = 1234567;
    drawFrame();
    const int rich = glyphs(210, 420, 1410, 660);
    // "10" and "1,234,567" against "1" and "0": eight more glyphs and two commas.
    EXPECT_GT(rich, fresh + fresh / 5) << fresh;
    if (const char* png = std::getenv("KY_CAREER_SAMPLE_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, frame.data(), kCareerSampleWidth, kCareerSampleHeight)) << png;
}
