// The racing number as the garage shows it, drawn from data/'s number
// picture 07 and plate mask on the OpenGL device and read back: the
// selector's number lies on a plate in the boat's first colour, its digits
// in the second and their outline in the third; faded, the plate stays
// opaque while the digits fade into it. The number grid's cell shows the
// digits and outline in the boat's second and third colours with the
// background through the rest. KY_GARAGE_NUMBER_PNG=<path> writes the
// selector's frame.
#include "KyBoatSelectorNumberEntity.h"
#include "KyEventManager.h"
#include "KyFrameManagers.h"
#include "KyGameGfxUtil.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGlTestVideo.h"
#include "KyNumberGridListEntity.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyStorageManager.h"
#include "KyTestPng.h"
#include "KyTransitionComponent.h"
#include "KyUIScreenTestContent.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int kGarageNumberWidth = 810, kGarageNumberHeight = 540;  // half the authoring size
constexpr KyColor kGarageNumberClear{90, 90, 90, 255};
constexpr KyColor kGarageRed{220, 30, 30, 255}, kGarageYellow{250, 210, 20, 255}, kGarageBlue{24, 72, 200, 255};
// Where both draws put the picture: authoring (60, 20), 1000 across.
constexpr float kGarageNumberLeft = 60.0f, kGarageNumberTop = 20.0f, kGarageNumberSize = 1000.0f;

// Places on the 32 x 32 picture of 07 (x right, y down, in texels): on the
// 7's upright stroke, on its outline right of it, and on the plate where
// neither digit reaches (the 7's open lower left).
struct GarageNumberSpot {
    const char* what;
    float u, v;
};
constexpr GarageNumberSpot kGarageDigit{"the digit", 26.0f, 19.5f};
constexpr GarageNumberSpot kGarageOutline{"the outline", 28.5f, 19.5f};
constexpr GarageNumberSpot kGaragePlate{"the plate", 20.5f, 19.5f};
}  // namespace

class GarageNumbersGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("garage numbers", kGarageNumberWidth, kGarageNumberHeight);
        if (IsSkipped()) return;
        content.extraTextures["Decals/Numbers/ThumbnailMask"] = "Data/Textures/Decals/Numbers/ThumbnailMask.tga";
        // Only 07 has a picture here, so only its cell of the grid draws.
        content.extraTextureData["Decals/Numbers/07"] = "Data/Textures/Decals/Numbers/07.tga";
        ASSERT_TRUE(content.open());
        gameGfx.create();
        util.create();
        util->setSheet("Colors", parse(R"([["Name", "R", "G", "B"], ["Red", 220, 30, 30], ["Yellow", 250, 210, 20],
            ["Blue", 24, 72, 200]])"));
    }
    void TearDown() override {
        if (content.sort.get()) content.sort->flush();
        game.reset();
        storage.reset();
        util.reset();
        gameGfx.reset();
        content.close();
        closeDevice();
    }
    template <typename Draw>
    void drawFrame(Draw draw, const char* pngVariable = nullptr) {
        beginClearedScene(kGarageNumberClear);
        draw();
        content.sort->submitFrame();
        content.sort->flush();
        frame.assign(size_t(kGarageNumberWidth) * kGarageNumberHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
        if (const char* png = pngVariable ? std::getenv(pngVariable) : nullptr)
            kyWriteTestPng(png, frame.data(), kGarageNumberWidth, kGarageNumberHeight);
    }
    // The mean colour of the 3 x 3 frame pixels round a spot of the picture.
    KyColor at(const GarageNumberSpot& spot) const {
        const float scale = float(kGarageNumberWidth) / 1620.0f;
        const int cx = int((kGarageNumberLeft + spot.u / 32.0f * kGarageNumberSize) * scale);
        const int cy = int((kGarageNumberTop + spot.v / 32.0f * kGarageNumberSize) * scale);
        int sum[3] = {0, 0, 0};
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x)
                for (int c = 0; c < 3; ++c) sum[c] += frame[(size_t(y) * kGarageNumberWidth + x) * 4 + c];
        return KyColor(uint8_t(sum[0] / 9), uint8_t(sum[1] / 9), uint8_t(sum[2] / 9), 255);
    }
    void expectColour(const GarageNumberSpot& spot, const KyColor& want, int tolerance = 20) const {
        const KyColor c = at(spot);
        EXPECT_NEAR(c.r, want.r, tolerance) << spot.what;
        EXPECT_NEAR(c.g, want.g, tolerance) << spot.what;
        EXPECT_NEAR(c.b, want.b, tolerance) << spot.what;
    }

    KyFrameManagers managers;
    KyUIScreenTestContent content;
    KyScopedComponent<KyGameGfxUtil> gameGfx;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyGameManager> game;
    std::vector<uint8_t> frame;
};

TEST_F(GarageNumbersGlTest, TheSelectorsNumberLiesOnItsPlateWhichStaysOpaqueWhileTheNumberFades) {
    if (IsSkipped()) return;
    KyBoatSelectorNumberEntity number;
    number.findProperty("Rect")->setValue(parse(R"({"X": 60, "Y": 20, "W": 1000, "H": 1000})"), false);
    KyTransitionComponent* transition = number.getTransition();
    transition->getProperties().find("Transition")->setValue(parse(R"("Fade")"), false);
    KyParams skin;
    skin.addString("");
    skin.addInt(7);
    for (const char* c : {"Red", "Yellow", "Blue"}) skin.addString(c);
    KyEventManager::instance()->broadcast("OnBoatSelectorSkinChange", skin);
    ASSERT_NE(number.getTexture(), nullptr);

    transition->transitionIn(true);
    transition->tick(1.0f);
    ASSERT_FLOAT_EQ(transition->getAlpha(), 1.0f);
    drawFrame([&] { number.draw(); }, "KY_GARAGE_NUMBER_PNG");
    if (HasFatalFailure()) return;
    expectColour(kGaragePlate, kGarageRed);
    expectColour(kGarageDigit, kGarageYellow);
    expectColour(kGarageOutline, kGarageBlue);

    // Part of the way in: the number is drawn at the transition's alpha, the
    // plate at full opacity.
    transition->transitionOut(true);
    transition->tick(1.0f);
    transition->transitionIn(true);
    transition->tick(0.06f);
    const float a = int(transition->getAlpha() * 255.0f + 0.5f) / 255.0f;
    ASSERT_GT(a, 0.1f);
    ASSERT_LT(a, 0.4f);
    drawFrame([&] { number.draw(); });
    if (HasFatalFailure()) return;
    auto over = [a](const KyColor& top, const KyColor& under) {
        auto mix = [a](uint8_t t, uint8_t u) { return uint8_t(u + (float(t) - float(u)) * a + 0.5f); };
        return KyColor(mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255);
    };
    expectColour(kGaragePlate, kGarageRed);
    expectColour(kGarageDigit, over(kGarageYellow, kGarageRed));
    expectColour(kGarageOutline, over(kGarageBlue, kGarageRed));
}

TEST_F(GarageNumbersGlTest, TheNumberGridsCellWearsTheBoatsSecondAndThirdColours) {
    if (IsSkipped()) return;
    storage.create();
    util->setDatabase("ConstantDB", parse(R"({"Names": {"Boats": ["BoatA"], "Drivers": ["D"]}})"));
    util->setDatabase("BoatDB", parse(R"({"BoatA": {"Owned Career": true}})"));
    game.create();
    game->loadProfile();
    game->setCurrentBoat("BoatA");
    KyGameManager::Boat* boat = game->findBoat("BoatA");
    ASSERT_NE(boat, nullptr);
    boat->color1 = "Red";
    boat->color2 = "Yellow";
    boat->color3 = "Blue";
    boat->decalNumber = 7;

    KyNumberGridListEntity grid;
    // Eight columns on one place: item 7, the only one with a picture, sits
    // where the selector's number sat.
    grid.findProperty("Clip Rect")->setValue(parse(R"({"X": 60, "Y": 20, "W": 1000, "H": 1000})"), false);
    grid.findProperty("Num Columns")->setValue(parse("8"), false);
    grid.findProperty("Item Size")->setValue(parse(R"({"X": 1000, "Y": 1000})"), false);
    grid.findProperty("Spacing")->setValue(parse(R"({"X": 0, "Y": 1010})"), false);
    grid.postLoad();
    ASSERT_EQ(grid.getSelection(), 7);
    drawFrame([&] { grid.draw(1.0f); });
    if (HasFatalFailure()) return;
    expectColour(kGarageDigit, kGarageYellow);
    expectColour(kGarageOutline, kGarageBlue);
    expectColour(kGaragePlate, kGarageNumberClear);
}
