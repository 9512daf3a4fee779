// The challenge screen of data/ on the OpenGL device, read back, with the
// player's time on the loopback web service's board among a friend's: both
// rows are listed, only the player's second line in the gold highlight;
// the rank picture is the silver medal and the track's icon shows. KY_CHALLENGE_PNG=<path> also
// writes the frame.
#include "KyReadRest.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyFrontendRegistration.h"
#include "KyGameConfig.h"
#include "KyGlTestVideo.h"
#include "KyLeaderboardManager.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyTestGameServices.h"
#include "KyTestPng.h"
#include "KyTestWebService.h"
#include "KyUIScreenEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITransitions.h"
#include "KyWidgetsRegistration.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

namespace {
std::string challengeScreenFile(const std::string& path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path);
    return kyReadRest(in);
}
}  // namespace

// The test body fills these members in the order it needs them and TearDown undoes that. The pixel
// helpers read whatever the last draw left in frame.
class ChallengeScreenGlTest : public KyGlTestFixture {
protected:
    static constexpr int kWidth = 720, kHeight = 480;  // the authoring shape, 1620 x 1080
    // Nothing is opened here; the test body opens the device itself, at kWidth x kHeight.
    void SetUp() override {}
    // Runs after a skipped test too, when project is still null and no component was created. The
    // screen goes before the content it was shown from, the components follow in the reverse of
    // their creation, and the device closes last. The track name is cleared because the current
    // game config is shared and would carry it into later tests.
    void TearDown() override {
        content.releaseScreen(project);
        content.close();
        boards.reset();
        services.reset();
        events.reset();
        KyGameConfig::current().trackName.clear();
        closeDevice();
    }
    // Pixels passing `test` in an authoring-pixel box.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        // Both axes scale by 4/9 (720 / 1620 and 480 / 1080). The player's row, y 314..370,
        // becomes window rows 139 up to but not including 164. The box is clamped to the frame, so
        // an oversized one cannot index outside it.
        int n = 0;
        for (int y = std::max(int(y0 * kHeight / 1080), 0); y < std::min(int(y1 * kHeight / 1080), kHeight); ++y)
            for (int x = std::max(int(x0 * kWidth / 1620), 0); x < std::min(int(x1 * kWidth / 1620), kWidth); ++x)
                n += test(&frame[(size_t(y) * kWidth + x) * 4]);
        return n;
    }
    // The upper limit on blue keeps white text out: whiteText wants blue above 200 and this wants
    // it below 130, so no pixel counts as both.
    static bool goldText(const uint8_t* p) { return p[0] > 180 && p[1] > 120 && p[2] < 130 && p[0] > p[2] + 70; }
    static bool whiteText(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
    // Green is not tested, so a white pixel passes as well as a grey one.
    static bool silver(const uint8_t* p) { return p[0] > 170 && p[2] > 180 && std::abs(int(p[0]) - int(p[2])) < 40; }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyTestGameServices> services;
    KyScopedComponent<KyLeaderboardManager> boards;
    KyUIScreenTestContent content;
    KyProject* project = nullptr;
    // The root entity of project, so it is not to be used once the screen is released.
    KyUIScreenEntity* screen = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(ChallengeScreenGlTest, ThePlayersRowIsListedInTheHighlight) {
    openDevice("challenge screen", kWidth, kHeight);
    // A skip inside openDevice leaves only that function, so the body has to return by itself.
    if (IsSkipped()) return;
    events.create();
    services.create();
    services->setSignedIn("00000000000000a0", "Ana");
    services->addFriend("00000000000000b0", "Bo");
    KyTestWebService web;
    // The scores are negated times: -61500 is greater than -83456, so Bo comes first and Ana
    // second. The row and medal checks below rest on that order.
    web.service.putScore("VR_Sample", "00000000000000b0", -61500);
    web.service.putScore("VR_Sample", "00000000000000a0", -83456);
    boards.create()->init();
    KyGameConfig::current().trackName = "Sample";
    content.extraProjects["Screens/ChallengeInfo"] = challengeScreenFile("Projects/Screens/ChallengeInfo.kyprj");
    for (const char* name : {"UI/Rank/First", "UI/Rank/Second", "UI/Rank/Third", "UI/Rank/Low", "UI/Rank/Unranked",
                             "UI/Rank/Retrieving", "UI/SelectionIcons/Track_Sample"})
        content.extraTextures[name] = std::string("Data/Textures/") + name + ".tga";
    ASSERT_TRUE(content.open());
    KyTypeRegistry registry;
    registerEntitiesTypes(registry);
    registerWidgetTypes(registry);
    registerFrontendTypes(registry);
    project = content.showScreen("Screens/ChallengeInfo", registry);
    ASSERT_NE(project, nullptr);
    screen = static_cast<KyUIScreenEntity*>(project->getRootEntity());
    auto drawFrame = [&] {
        beginClearedScene(KyColor{0, 0, 0, 255});
        screen->draw();
        content.sort->submitFrame();
        content.sort->flush();
        // Zeroing the buffer first means that a failed read back leaves black, not the pixels of
        // the earlier draw.
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    };
    drawFrame();  // asks for the board
    boards->tick(0.0f);
    // The transfer must have ended before the second tick, and the screen is ticked and drawn
    // again only after that, so the checks read a frame made with the board's reply.
    ASSERT_TRUE(KyTestWebService::waitFor([&] { return !boards->isTransferPending(); }));
    boards->tick(0.0f);
    for (int i = 0; i < 10; ++i) screen->tick(0.1f, 0);
    drawFrame();
    if (const char* png = std::getenv("KY_CHALLENGE_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    // Rows of 56 every 64 from 250 across 110..910: Bo's first, Ana's second.
    EXPECT_GT(count(110, 314, 910, 370, goldText), 20) << "the player's row in gold";
    EXPECT_EQ(count(110, 250, 910, 306, goldText), 0) << "the friend's row is not highlighted";
    EXPECT_GT(count(110, 250, 910, 306, whiteText), 20) << "the friend's row";
    // A third row would start at 250 + 2 x 64 = 378.
    EXPECT_EQ(count(110, 378, 910, 560, goldText) + count(110, 378, 910, 560, whiteText), 0) << "no third row";
    EXPECT_GT(count(1160, 200, 1360, 400, silver), 200) << "the second place's medal";
    auto lit = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 90; };
    // The box is 88 x 56 window pixels, 4928 in all, so about a fifth of it must stand out from
    // the black clear colour.
    EXPECT_GT(count(90, 10, 290, 135, lit), 1000) << "the track's icon";
}
