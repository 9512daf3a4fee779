// The race HUDs of data/ on the OpenGL device, read back: the single-player
// race HUD shows its lap, place and race time inside their boxes, the boost
// meter fills the bars of the stored boost and no further, and the empty
// prompts draw nothing; the two-player split-screen HUD draws each
// player's texts in that player's half, each reading its own boat.
// KY_HUD_RACE_PNG=<path> and KY_HUD_SPLIT_PNG=<path> also write the frames.
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameEntitiesRegistration.h"
#include "KyGlTestVideo.h"
#include "KyHUDEntity.h"
#include "KyHUDTextElementEntity.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyTestPng.h"
#include "KyUIScreenTestContent.h"
#include "KyWidgetsRegistration.h"

#include <cfloat>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {
std::string hudFile(const char* name) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Projects/HUDs/" + name + ".kyprj");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HudGlDriver final : public KyBoatDriver {
public:
    using KyBoatDriver::KyBoatDriver;
    void tick(float) override {}
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
};

KyEntity* findNamed(KyEntity* e, const std::string& name) {
    if (e->getName() == name) return e;
    for (KyEntity* child : e->getChildren())
        if (KyEntity* found = findNamed(child, name)) return found;
    return nullptr;
}
}  // namespace

class HudGlTest : public KyGlTestFixture {
protected:
    static constexpr int kWidth = 720, kHeight = 480;  // the authoring shape, 1620 x 1080
    void SetUp() override {}
    KyBoatEntity* addBoat(int32_t place) {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity* b = boats.back().get();
        b->setDriver(std::make_unique<HudGlDriver>(*b));
        b->race.lap = 1;
        b->race.place = place;
        b->race.raceTime = 83.4;
        b->race.bestLapTime = FLT_MAX;
        manager->addBoat(b);
        return b;
    }
    void open(const char* hudName) {
        openDevice("race HUD", kWidth, kHeight);
        if (IsSkipped()) return;
        events.create();
        manager.create();
        content.extraProjects[std::string("HUDs/") + hudName] = hudFile(hudName);
        content.extraTextures["UI/HUDBoostBar"] = "Data/Textures/UI/HUDBoostBar.tga";
        content.extraTextures["UI/HUDBoostIndicator"] = "Data/Textures/UI/HUDBoostIndicator.tga";
        ASSERT_TRUE(content.open());
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerGameEntitiesTypes(registry);
        registerWidgetTypes(registry);
        for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes())
            content.entities->registerCreateFunction(type.name.c_str(), type.create);
        KyProjectAsset* asset = content.factory->createAsset<KyProjectAsset>((std::string("HUDs/") + hudName).c_str());
        ASSERT_NE(asset, nullptr);
        project = new KyProject();
        const bool loaded = project->load(asset);
        content.factory->releaseAsset(asset);
        ASSERT_TRUE(loaded);
        project->initialize();
        ASSERT_TRUE(project->getRootEntity()->isA<KyHUDEntity>());
        hud = static_cast<KyHUDEntity*>(project->getRootEntity());
        KyGameConfig::current().lapCount = 3;
    }
    void TearDown() override {
        if (project) {
            project->release();
            content.sort->flush();
            project->removeRef();
        }
        content.close();
        boats.clear();
        manager.reset();
        events.reset();
        closeDevice();
        KyGameConfig::current().lapCount = 0;
    }
    void drawFrame() {
        for (int i = 0; i < 3; ++i) hud->tick(0.1f, 255);
        beginClearedScene(KyColor{20, 30, 60, 255});
        hud->draw();
        content.sort->submitFrame();
        content.sort->flush();
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Pixels passing `test` in an authoring-pixel box.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        int n = 0;
        for (int y = std::max(int(y0 * kHeight / 1080), 0); y < std::min(int(y1 * kHeight / 1080), kHeight); ++y)
            for (int x = std::max(int(x0 * kWidth / 1620), 0); x < std::min(int(x1 * kWidth / 1620), kWidth); ++x)
                n += test(&frame[(size_t(y) * kWidth + x) * 4]);
        return n;
    }
    static bool white(const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }
    static bool cyan(const uint8_t* p) { return p[2] > 180 && p[1] > 110 && p[0] < 170 && p[2] > p[0] + 60; }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyBoatManager> manager;
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
    KyUIScreenTestContent content;
    KyProject* project = nullptr;
    KyHUDEntity* hud = nullptr;
    std::vector<uint8_t> frame;
};

TEST_F(HudGlTest, TheRaceHudShowsLapPlaceAndTimeInTheirBoxesAndTheMeterFillsItsBars) {
    open("RaceGameHUD");
    if (IsSkipped()) return;
    KyBoatEntity* player = addBoat(4);
    for (int i = 0; i < 7; ++i) addBoat(i < 3 ? i + 1 : i + 2);
    player->setBoostEnergy(4.0f);
    drawFrame();
    if (const char* png = std::getenv("KY_HUD_RACE_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    auto* lap = static_cast<KyHUDTextElementEntity*>(findNamed(hud, "Lap"));
    ASSERT_NE(lap, nullptr);
    EXPECT_STREQ(lap->getText(), "1/3");
    EXPECT_GT(count(1300, 76, 1560, 132, white), 20) << "the lap";
    EXPECT_GT(count(1300, 172, 1460, 228, white), 10) << "the place";
    EXPECT_GT(count(1460, 172, 1560, 228, white), 10) << "of eight";
    EXPECT_GT(count(60, 76, 320, 132, white), 20) << "the race time";
    EXPECT_EQ(count(410, 300, 1210, 570, white), 0) << "no prompt while its value is 0";
    // Level 4 of 8 fills five of the ten bars, 32 authoring pixels apart.
    EXPECT_GT(count(1232, 964, 1256, 992, cyan), 10) << "the first bar";
    EXPECT_GT(count(1360, 964, 1384, 992, cyan), 10) << "the fifth bar";
    EXPECT_EQ(count(1404, 956, 1560, 1000, cyan), 0) << "nothing past the fifth";
}

TEST_F(HudGlTest, EachSplitScreenPlayerSeesItsOwnBoatInItsOwnHalf) {
    open("SplitScreen2GameHUD");
    if (IsSkipped()) return;
    KyBoatEntity* top = addBoat(1);
    KyBoatEntity* bottom = addBoat(2);
    top->race.lap = 2;
    bottom->setBoostEnergy(8.0f);
    drawFrame();
    if (const char* png = std::getenv("KY_HUD_SPLIT_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    KyEntity* players[2] = {findNamed(hud, "Player1"), findNamed(hud, "Player2")};
    ASSERT_TRUE(players[0] && players[1]);
    EXPECT_STREQ(static_cast<KyHUDTextElementEntity*>(findNamed(players[0], "Lap"))->getText(), "2/3");
    EXPECT_STREQ(static_cast<KyHUDTextElementEntity*>(findNamed(players[1], "Lap"))->getText(), "1/3");
    EXPECT_STREQ(static_cast<KyHUDTextElementEntity*>(findNamed(players[0], "Place"))->getText(), "1");
    EXPECT_STREQ(static_cast<KyHUDTextElementEntity*>(findNamed(players[1], "Place"))->getText(), "2");
    // Each half's lap box spans 1320..1580 x 16..72 of that half.
    EXPECT_GT(count(1320, 16, 1580, 72, white), 10) << "the top player's lap";
    EXPECT_GT(count(1320, 556, 1580, 612, white), 10) << "the bottom player's lap";
    // The meters' bars span 1260..1580 x 480..516 of each half.
    EXPECT_EQ(count(1260, 470, 1620, 530, cyan), 0) << "the top player has no boost";
    EXPECT_GT(count(1260, 1020, 1620, 1056, cyan), 100) << "the bottom player's full meter";
}
