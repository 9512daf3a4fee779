// An achievement whose row names a decal, unlocked through the game
// services: the profile grants the decal, which saves and queues its toast;
// the toast screen of data/ comes in on the OpenGL device with the decal's
// own picture and its text, read back. With KY_DECAL_TOAST_PNG=<path> the
// settled frame is also written as a PNG.
#include "KyReadRest.h"
#include "KyDecalToast.h"
#include "KyEventManager.h"
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGfxImageMacros.h"
#include "KyGlTestVideo.h"
#include "KyParseJson.h"
#include "KyStorageManager.h"
#include "KyTestGameServices.h"
#include "KyTestPng.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyToastManager.h"
#include "KyUIScreenTestContent.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {
// 810 is half the 1620-pixel authoring width that count() scales from, so one buffer pixel covers
// two authoring pixels.
constexpr int kDecalToastWidth = 810;
constexpr int kDecalToastHeight = 540;

std::string sourceFile(const char* path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path);
    return kyReadRest(in);
}

// The decal's picture as the game's drawing utilities would make it: here
// straight from its texture.
KyTexture* decalTexture(const std::string& decal) {
    // The decal name becomes an asset path, so "Anchor" asks for "Decals/Anchor", the key SetUp
    // registers in extraTextures. Without a factory, asset or texture the result is null.
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyTextureAsset* asset = factory ? factory->createAsset<KyTextureAsset>(("Decals/" + decal).c_str()) : nullptr;
    KyTexture* texture = asset ? asset->getTexture() : nullptr;
    // The extra reference has to be taken before the asset is released, so that the returned
    // texture doesn't depend on the asset staying loaded. That reference passes to the caller.
    if (texture) texture->addRef();
    if (asset) factory->releaseAsset(asset);
    return texture;
}

// The hooks take plain function pointers, so the singleton is looked up at call time and nothing
// is captured.
bool findAchievement(int32_t id, const std::string& column, std::string& name, std::string& decal) {
    return KyGameUtil::instance()->findAchievement(id, column, name, decal);
}

void grantDecal(const std::string& decal) { KyGameManager::instance()->unlockDecal(decal); }
}  // namespace

// Fixture that wires achievement lookup, decal grant and toast display together on a real GL
// device, then inspects the pixels read back into frame.
class DecalToastGlTest : public KyGlTestFixture {
protected:
    void SetUp() override {
        openDevice("decal_toast", kDecalToastWidth, kDecalToastHeight);
        // Opening the device may skip the test. SetUp then stops with most components never
        // created, which TearDown has to cope with.
        if (IsSkipped()) return;
        content.extraProjects["Screens/Toast_Decal"] = sourceFile("Projects/Screens/Toast_Decal.kyprj");
        content.extraTextures["Decals/Anchor"] = "Data/Textures/Decals/Anchor.tga";
        ASSERT_TRUE(content.open());
        frames.tm->setMaxStep(1.0f);
        // Each tick advances a fixed 1/30 s, so the toast's animation depends on the tick count
        // and not on how fast the machine runs.
        frames.tm->setFixedStep(1.0f / 30.0f);
        macros.create()->init();
        images.create()->init();
        toasts.create()->init();
        storage.create();
        util.create();
        // Anchor starts unowned so that it can be granted. Row 22 has a platform name but no
        // decal, and row 23 the reverse, which separates the two effects of an unlock.
        util->setSheet("Decals", parse(R"([["Name", "Hidden", "Owned"], ["Chicken", 0, 1], ["Anchor", 0, 0]])"));
        util->setSheet("Achievements", parse(R"([["ID", "Steam", "Decal"], [22, "ACH_22", ""], [23, "", "Anchor"]])"));
        services.create();
        KyGameServicesManager::hooks().findAchievement = &findAchievement;
        KyGameServicesManager::hooks().grantDecal = &grantDecal;
        KyDecalToast::createDecalTexture = &decalTexture;
        game.create();
        game->loadProfile();
        ASSERT_NE(toasts->getTypes().at("KyDecalToast").screen, nullptr);
    }
    void TearDown() override {
        // The hooks are static state that outlives the fixture, so they are cleared before the
        // objects they reach are destroyed. The components then go in reverse order of creation.
        KyGameServicesManager::hooks().findAchievement = nullptr;
        KyGameServicesManager::hooks().grantDecal = nullptr;
        KyDecalToast::createDecalTexture = nullptr;
        game.reset();
        services.reset();
        util.reset();
        storage.reset();
        // After a skipped SetUp there is no toast manager. Otherwise its screens are let go and
        // the sort flushed while content and the device still exist.
        if (toasts.get()) {
            toasts->preRelease();
            content.sort->flush();
        }
        toasts.reset();
        images.reset();
        macros.reset();
        content.close();
        closeDevice();
    }
    void tick(int n) {
        for (int i = 0; i < n; ++i) frames.tm->tick();
    }
    void drawFrame() {
        beginClearedScene(KyColor{0, 0, 0, 255});
        frames.dm->draw();
        content.sort->submitFrame();
        content.sort->flush();
        // Four bytes per pixel, 810 * 540 * 4 = 1749600 in all. Zeroing first keeps an earlier
        // frame's pixels out of the counts.
        frame.assign(size_t(kDecalToastWidth) * kDecalToastHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Pixels in an authoring-pixel rectangle that pass `test`.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        // The scale is 0.5, so the rectangle 505..625 by 45..165 covers buffer columns 252..311
        // and rows 22..81, 3600 pixels. The far edges are exclusive and the ranges are clamped to
        // the buffer.
        const float s = float(kDecalToastWidth) / 1620.0f;
        int n = 0;
        for (int y = std::max(int(y0 * s), 0); y < std::min(int(y1 * s), kDecalToastHeight); ++y)
            for (int x = std::max(int(x0 * s), 0); x < std::min(int(x1 * s), kDecalToastWidth); ++x)
                n += test(&frame[(size_t(y) * kDecalToastWidth + x) * 4]);
        return n;
    }
    // The red limit of 60 here and the minimum of 120 in light() mean no pixel can count as both
    // picture and text.
    static bool anchorBlue(const uint8_t* p) { return p[2] > 100 && p[2] < 180 && p[1] > 35 && p[1] < 90 && p[0] < 60; }
    static bool light(const uint8_t* p) { return p[0] > 120 && p[1] > 120 && p[2] > 120; }

    KyFrameManagers frames;
    KyUIScreenTestContent content;
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyGfxImageMacros> images;
    KyScopedComponent<KyToastManager> toasts;
    KyScopedComponent<KyEventManager> events{std::in_place};
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyGameUtil> util;
    KyScopedComponent<KyTestGameServices> services;
    KyScopedComponent<KyGameManager> game;
    std::vector<uint8_t> frame;
};

TEST_F(DecalToastGlTest, AnAchievementsDecalComesUpInItsToastWithItsPicture) {
    if (IsSkipped()) return;
    services->unlockAchievement(22);
    EXPECT_EQ(toasts->getActiveToast(), nullptr);
    EXPECT_EQ(toasts->getQueuedCount(), 0u) << "a row without a decal shows nothing";

    services->unlockAchievement(23);
    EXPECT_TRUE(game->getDecals().at("Anchor").isOwned) << "granted although the platform cell is empty";
    // Unlocking again before any tick would leave a second toast waiting behind the active one if
    // the decal were granted twice.
    services->unlockAchievement(23);
    // 24 ticks of 1/30 s make 0.8 s.
    tick(24);  // on screen and slid in
    ASSERT_NE(toasts->getActiveToast(), nullptr);
    EXPECT_STREQ(toasts->getActiveToast()->getType(), "KyDecalToast");
    EXPECT_EQ(toasts->getActiveToast()->state, KyToast::kShowing);
    EXPECT_EQ(toasts->getQueuedCount(), 0u) << "an owned decal is granted once";
    drawFrame();
    if (const char* png = std::getenv("KY_DECAL_TOAST_PNG"))
        EXPECT_TRUE(kyWriteTestPng(png, frame.data(), kDecalToastWidth, kDecalToastHeight)) << png;
    EXPECT_GT(count(505, 45, 625, 165, anchorBlue), 300) << "the anchor in the image frame";
    // The same colour test over the text area, 238 by 60 buffer pixels, shows that the blue comes
    // from the picture and not from the toast's background.
    EXPECT_LT(count(645, 45, 1120, 165, anchorBlue), 50) << "and nowhere else";
    EXPECT_GT(count(645, 45, 1120, 165, light), 150) << "the toast's text";
}
