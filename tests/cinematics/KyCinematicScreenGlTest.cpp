// The sample screen of data/ ("Screens/CinematicSample") on the OpenGL
// device, read back as the sandbox shows it: its UI cinematic starts when
// the project is initialised and runs on the tick manager's "Cinematics"
// phase. Half-way through (0.9 s) the title has slid in but typed only part
// of its text, the first item's box is opening and the last one's has not
// begun; at 2.1 s the whole title and every box stand.
// KY_CINEMATIC_SCREEN_PNG=<path> also writes the half-way frame as a PNG,
// KY_CINEMATIC_SCREEN_END_PNG=<path> the last one.
#include "KyReadRest.h"
#include "KyCinematicsRegistration.h"
#include "KyGameUtil.h"
#include "KyGlTestVideo.h"
#include "KyOnProjectInitializedEntity.h"
#include "KyProject.h"
#include "KyTestPng.h"
#include "KyTickManager.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyUICinematic.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {
constexpr int kScreenWidth = 960, kScreenHeight = 540;
constexpr float kScreenStep = 1.0f / 30.0f;

class CinematicScreenGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("cinematic screen", kScreenWidth, kScreenHeight);
        if (IsSkipped()) return;
        std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Projects/Screens/CinematicSample.kyprj");
        kyReadRestInto(in, content.extraProjects["Screens/CinematicSample"]);
        ASSERT_TRUE(content.open());
        content.entities->registerType<KyOnProjectInitializedEntity>();
        // The game's crop of UI space on a 16:9 display: pillarboxed.
        KyMatrix crop;
        crop.m[0][0] = kCropX;
        crop.m[3][0] = (1.0f - kCropX) * 0.5f;
        content.ui->setTransform(crop);
        KyTypeRegistry registry;
        registerTimelineTypes(registry);
        registerCinematicsTypes(registry);
        timelines.create()->init();
        timelines->registerAll(registry);
        KyUICinematicIF::create = &KyUICinematic::createForOwner;
        // The texts' reveal picks its last character from the game's set.
        game.create();
        game->setRandomCharacters(u"#");
        ticks.create();
        ASSERT_TRUE(ticks->init());
        ticks->setFixedStep(kScreenStep);
        KyProjectAsset* asset = content.factory->createAsset<KyProjectAsset>("Screens/CinematicSample");
        ASSERT_NE(asset, nullptr);
        project = new KyProject();
        const bool loaded = project->load(asset);
        content.factory->releaseAsset(asset);
        ASSERT_TRUE(loaded);
        project->initialize();
        ASSERT_TRUE(project->getRootEntity() && project->getRootEntity()->isA<KyUIScreenEntity>());
        screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
        KyUITransitions::transitionIn(screen);
    }
    void TearDown() override {
        if (project) {
            project->release();
            content.sort->flush();
            project->removeRef();
        }
        KyUICinematicIF::create = nullptr;
        ticks.reset();
        game.reset();
        timelines.reset();
        content.close();
        closeDevice();
    }
    void tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            screen->tick(kScreenStep, 0);
            ticks->tick();
        }
    }
    void drawFrame(std::vector<uint8_t>& out) {
        beginClearedScene(KyColor(0, 0, 0, 255));
        screen->draw();
        content.sort->submitFrame();
        content.sort->flush();
        out.assign(size_t(kScreenWidth) * kScreenHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(out.data(), out.size()));
    }
    // Display pixels of UI space (authoring units).
    static int px(float x) { return int(((1.0f - kCropX) * 0.5f + kCropX * x / 1620.0f) * kScreenWidth); }
    static int py(float y) { return int(y / 1080.0f * kScreenHeight); }
    static int count(const std::vector<uint8_t>& f, float x0, float y0, float x1, float y1,
                     const std::function<bool(const uint8_t*)>& test) {
        int n = 0;
        for (int y = std::max(py(y0), 0); y < std::min(py(y1), kScreenHeight); ++y)
            for (int x = std::max(px(x0), 0); x < std::min(px(x1), kScreenWidth); ++x)
                n += test(&f[(size_t(y) * kScreenWidth + x) * 4]);
        return n;
    }
    // The rightmost display column of the title's band with a bright pixel.
    static int titleEnd(const std::vector<uint8_t>& f) {
        int last = -1;
        for (int x = px(210); x < px(1410); ++x)
            for (int y = py(230); y < py(350); ++y)
                if (bright(&f[(size_t(y) * kScreenWidth + x) * 4])) last = x;
        return last;
    }
    // The title's glyphs: anything well lighter than the backdrop.
    static bool bright(const uint8_t* p) { return p[0] > 120 || p[1] > 120; }
    // The boxes' cyan outline (the texts are gold).
    static bool cyan(const uint8_t* p) { return p[2] > 170 && p[1] > 140 && p[0] < 130; }
    static bool backdrop(const uint8_t* p) { return p[0] < 30 && p[1] > 15 && p[1] < 40 && p[2] > 35 && p[2] < 65; }

    static constexpr float kCropX = (1620.0f / 1080.0f) / (16.0f / 9.0f);
    KyUIScreenTestContent content;
    KyScopedComponent<KyTimelineFactory> timelines;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyGameUtil> game;
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
};
}  // namespace

TEST_F(CinematicScreenGlTest, HalfWayTheTitleIsTypingAndTheBoxesAreOpening) {
    if (IsSkipped() || HasFatalFailure()) return;
    tick(27);  // 0.9 s
    std::vector<uint8_t> half, done;
    drawFrame(half);
    if (const char* png = std::getenv("KY_CINEMATIC_SCREEN_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, half.data(), kScreenWidth, kScreenHeight)) << png;
    tick(36);  // 2.1 s
    drawFrame(done);
    if (const char* png = std::getenv("KY_CINEMATIC_SCREEN_END_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, done.data(), kScreenWidth, kScreenHeight)) << png;
    EXPECT_GT(count(half, 0, 0, 1620, 1080, backdrop), kScreenWidth * kScreenHeight / 3) << "the backdrop";
    const int halfEnd = titleEnd(half), doneEnd = titleEnd(done);
    EXPECT_GT(halfEnd, px(260)) << "the title's first letters have slid in";
    EXPECT_LT(halfEnd, doneEnd - 30) << "the rest of it is still to come";
    // Boxes round the items at y 460, 620 and 780 (110 high, a 24 margin).
    auto box = [](const std::vector<uint8_t>& f, float top) { return count(f, 470, top - 40, 1150, top + 150, cyan); };
    EXPECT_GT(box(half, 460), 20) << "the first item's box is opening";
    EXPECT_EQ(box(half, 780), 0) << "the last item's box has not begun";
    EXPECT_GT(box(done, 780), 100) << "every box stands at the end";
}
