// The race HUDs of data/ on the OpenGL device, read back: the single-player
// race HUD shows its lap, place and race time inside their boxes, the boost
// meter fills the bars of the stored boost and no further, and the empty
// prompts draw nothing; the two-player split-screen HUD draws each
// player's texts in that player's half, each reading its own boat; on the
// sample course the race HUD's mini map shows the course's picture only
// inside its round mask, with the rivals' icons and the player's own; the
// stunt HUD builds its chain's tiles during a combo and raises the score;
// the map's batched icons give the pixels of one draw an icon.
// KY_HUD_RACE_PNG=<path>, KY_HUD_SPLIT_PNG=<path>, KY_HUD_MAP_PNG=<path>
// and KY_HUD_STUNT_PNG=<path> also write the frames.
#include "KyReadRest.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyDrawGeometry.h"
#include "KyDrawShaders.h"
#include "KyEntitiesRegistration.h"
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameEntitiesRegistration.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGlTestVideo.h"
#include "KyHUDEntity.h"
#include "KyHUDMiniMapEntity.h"
#include "KyHUDStuntChainEntity.h"
#include "KyHUDTextElementEntity.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyTrackManager.h"
#include "KyTestPng.h"
#include "KyUIDrawParams.h"
#include "KyUIScreenTestContent.h"
#include "KyWidgetsRegistration.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {
// Reads the HUD project straight from the source tree, so the tests run on the data itself. Moving
// or resizing an element there can break the pixel boxes counted below.
std::string hudFile(const char* name) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Projects/HUDs/" + name + ".kyprj");
    return kyReadRest(in);
}

// A driver that leaves the boat alone: tick is empty, so the values a test sets stay as they are.
// A stunt counts as running as soon as `stunt` points at one. The test owns that stunt, and it has
// to live while the HUD is ticked.
class HudGlDriver final : public KyBoatDriver {
public:
    using KyBoatDriver::KyBoatDriver;
    void tick(float) override {}
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
    bool isStuntRunning() const override { return stunt != nullptr; }
    const KyStunt* getCurrentStunt() const override { return stunt; }
    const KyStunt* stunt = nullptr;
};

// A chase camera behind `at` looking along +y.
void hudGlCamera(KyBoatEntity& boat, const KyVector3& at) {
    boat.getCamera().setProjection(1.0f, 1.5f, 0.5f, 1000.0f);
    // The eye sits 12 behind and 4 above the point, with z up, so +y is ahead and +x lies to the
    // right. The mini map test relies on this when it looks for the rival at x = 100 on the right.
    boat.getCamera().setViewMatrix(at + KyVector3(0.0f, -12.0f, 4.0f), at, KyVector3(0.0f, 0.0f, 1.0f));
}

// Searches depth first, a parent before its children, and returns the first match or null. Names
// need not be unique: both players' halves hold a "Lap", so the split-screen test searches from
// each player's own entity.
KyEntity* findNamed(KyEntity* e, const std::string& name) {
    if (e->getName() == name) return e;
    for (KyEntity* child : e->getChildren())
        if (KyEntity* found = findNamed(child, name)) return found;
    return nullptr;
}
}  // namespace

// Each test calls open first, which brings up the device, the managers, the content and the HUD
// project, then adds its boats, then calls drawFrame, which leaves the picture in `frame` for
// count to look at. TearDown takes it all down again, also after a skipped or partly failed open.
class HudGlTest : public KyGlTestFixture {
protected:
    // One frame pixel covers 2.25 authoring units each way, so boxes only a few units wide hold
    // very few pixels.
    static constexpr int kWidth = 720, kHeight = 480;  // the authoring shape, 1620 x 1080
    // Nothing is opened here, because a test may have to set the track name before open loads the
    // HUD.
    void SetUp() override {}
    // The fixture owns the boat and the manager gets a plain pointer. The order of the calls
    // matters: the first boat added is the player, and in split screen the second one belongs to
    // the lower half.
    KyBoatEntity* addBoat(int32_t place) {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity* b = boats.back().get();
        b->setDriver(std::make_unique<HudGlDriver>(*b));
        b->race.lap = 1;
        b->race.place = place;
        b->race.raceTime = 83.4;
        // The largest float, so any lap time that is driven would be shorter.
        b->race.bestLapTime = FLT_MAX;
        manager->addBoat(b);
        return b;
    }
    void open(const char* hudName) {
        openDevice("race HUD", kWidth, kHeight);
        // Without a usable device the test is marked as skipped. Returning here leaves only open,
        // so each test asks IsSkipped again before it touches the HUD.
        if (IsSkipped()) return;
        events.create();
        manager.create();
        // The extra projects, textures and databases are registered before content.open below,
        // which comes before the HUD is loaded.
        content.extraProjects[std::string("HUDs/") + hudName] = hudFile(hudName);
        content.extraTextures["UI/HUDBoostBar"] = "Data/Textures/UI/HUDBoostBar.tga";
        content.extraTextures["UI/HUDBoostIndicator"] = "Data/Textures/UI/HUDBoostIndicator.tga";
        for (const char* t : {"UI/HUDMiniMapMask", "UI/HUDMapOwner", "UI/HUDMapBoat", "UI/HUDMapGate", "UI/HUDStuntTile",
                              "UI/HUDStuntArrowUp", "UI/HUDStuntArrowOut", "UI/MiniMaps/Sample"})
            content.extraTextures[t] = std::string("Data/Textures/") + t + ".tga";
        content.extraDBs["MiniMapDB"] = "";
        tracks.create();
        ASSERT_TRUE(content.open());
        // The registry is a local that just collects the types. Their create functions are handed
        // to the content's entities before the project is loaded, because the load makes its
        // entities by type name.
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerGameEntitiesTypes(registry);
        registerWidgetTypes(registry);
        for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes())
            content.entities->registerCreateFunction(type.name.c_str(), type.create);
        KyProjectAsset* asset = content.factory->createAsset<KyProjectAsset>((std::string("HUDs/") + hudName).c_str());
        ASSERT_NE(asset, nullptr);
        project = new KyProject();
        // The result is kept until the asset has been released. An ASSERT directly on load would
        // return early and leave the asset held.
        const bool loaded = project->load(asset);
        content.factory->releaseAsset(asset);
        ASSERT_TRUE(loaded);
        project->initialize();
        // The root's type is checked before the static_cast, which would not notice a wrong one.
        ASSERT_TRUE(project->getRootEntity()->isA<KyHUDEntity>());
        hud = static_cast<KyHUDEntity*>(project->getRootEntity());
        // This is the 3 in the "1/3" and "2/3" that the lap texts are compared with.
        KyGameConfig::current().lapCount = 3;
    }
    void TearDown() override {
        // The project is null if the test was skipped or open stopped early. Otherwise the queue
        // is flushed before the last reference is dropped, so that queued work is finished while
        // the project still exists.
        if (project) {
            project->release();
            content.sort->flush();
            project->removeRef();
        }
        content.close();
        // The boats go before the track and boat managers. A test that registers map icons for its
        // entities therefore removes them itself, while the entities are alive.
        boats.clear();
        tracks.reset();
        manager.reset();
        events.reset();
        closeDevice();
        // The configuration is shared by the whole process, so a lap count or track name left here
        // would reach the next test.
        KyGameConfig::current().lapCount = 0;
        KyGameConfig::current().trackName.clear();
    }
    // `extra` queues more after the HUD.
    void drawFrame(const std::function<void()>& extra = nullptr) {
        // The HUD moves on 0.3 seconds before each frame, so its texts, meter and icons pick up
        // what the test has just set on the boats.
        for (int i = 0; i < 3; ++i) hud->tick(0.1f, 255);
        beginClearedScene(KyColor{20, 30, 60, 255});
        hud->draw();
        if (extra) extra();
        // The draws above are only queued. The frame has to be submitted and flushed before the
        // back buffer holds it, so the read comes last.
        content.sort->submitFrame();
        content.sort->flush();
        // Four bytes a pixel. The buffer is overwritten on each call, so a test that compares
        // frames has to copy the earlier one.
        frame.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(gfx->readBackBuffer(frame.data(), frame.size()));
    }
    // Pixels passing `test` in an authoring-pixel box.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(const uint8_t*)>& test) const {
        // The box is scaled by 4/9 to frame pixels, cut down to whole numbers and held inside the
        // frame: 1300 becomes 577. The right and bottom edges are not counted.
        int n = 0;
        for (int y = std::max(int(y0 * kHeight / 1080), 0); y < std::min(int(y1 * kHeight / 1080), kHeight); ++y)
            for (int x = std::max(int(x0 * kWidth / 1620), 0); x < std::min(int(x1 * kWidth / 1620), kWidth); ++x)
                n += test(&frame[(size_t(y) * kWidth + x) * 4]);
        return n;
    }
    static bool white(const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }
    // Blue has to lead red by more than 60, which rules out white text, and has to be above 180,
    // which rules out the clear colour with its blue of 60.
    static bool cyan(const uint8_t* p) { return p[2] > 180 && p[1] > 110 && p[0] < 170 && p[2] > p[0] + 60; }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyBoatManager> manager;
    KyScopedComponent<KyTrackManager> tracks;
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
    // The seven rivals take the places the player leaves free: 1, 2 and 3 for the first three,
    // then 5 to 8. Together with the player's 4 that makes eight boats.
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
    // The first bar's box moved by four steps of 32: 1232 + 128 = 1360.
    EXPECT_GT(count(1360, 964, 1384, 992, cyan), 10) << "the fifth bar";
    EXPECT_EQ(count(1404, 956, 1560, 1000, cyan), 0) << "nothing past the fifth";
}

TEST_F(HudGlTest, EachSplitScreenPlayerSeesItsOwnBoatInItsOwnHalf) {
    open("SplitScreen2GameHUD");
    if (IsSkipped()) return;
    KyBoatEntity* top = addBoat(1);
    KyBoatEntity* bottom = addBoat(2);
    // Each boat gets something the other lacks: a second lap for the top one and a full meter for
    // the bottom one. A half that read the wrong boat would fail on either.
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
    // The lower half starts at 540, so the lap box of 16..72 becomes 556..612. The meter's
    // 480..516 becomes 1020..1056 in the same way.
    EXPECT_GT(count(1320, 556, 1580, 612, white), 10) << "the bottom player's lap";
    // The meters' bars span 1260..1580 x 480..516 of each half.
    EXPECT_EQ(count(1260, 470, 1620, 530, cyan), 0) << "the top player has no boost";
    EXPECT_GT(count(1260, 1020, 1620, 1056, cyan), 100) << "the bottom player's full meter";
}

TEST_F(HudGlTest, TheMiniMapShowsTheCourseInsideItsMaskWithTheBoatsIcons) {
    // Set before open, so that the course is known when the HUD is loaded and its map looks for a
    // picture.
    KyGameConfig::current().trackName = "Sample";
    open("RaceGameHUD");
    if (IsSkipped()) return;
    KyBoatEntity* player = addBoat(1);
    KyBoatEntity* rival = addBoat(2);
    rival->getTransform()->setWorldPosition(KyVector3(100.0f, 0.0f, 0.0f), false);
    hudGlCamera(*player, KyVector3(0.0f, 0.0f, 0.0f));
    KyMiniMapIcon boatType;
    ASSERT_TRUE(tracks->getMiniMapIconType("Boat", boatType));
    // No track is loaded here to register the icons, so the test puts both boats on the map by
    // hand.
    tracks->setMiniMapIcon(player, boatType);
    tracks->setMiniMapIcon(rival, boatType);
    auto* map = static_cast<KyHUDMiniMapEntity*>(findNamed(hud, "MiniMap"));
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->getMapTexture(), nullptr) << "the sample course's picture";
    ASSERT_NE(map->getMaterial(), nullptr) << "the shader UI/MiniMap compiled";
    drawFrame();
    if (const char* png = std::getenv("KY_HUD_MAP_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    // The icons have done their work once the frame is drawn. They are taken off now because
    // TearDown destroys the boats before the track manager.
    tracks->removeMiniMapIcon(player);
    tracks->removeMiniMapIcon(rival);
    // The window spans 60..360 x 250..550 with its centre at (210, 400);
    // the loop's line (150 m of 200) lies 112 units from the centre.
    auto background = [](const uint8_t* p) { return p[0] == 20 && p[1] == 30 && p[2] == 60; };
    auto notBackground = [&](const uint8_t* p) { return !background(p); };
    auto water = [](const uint8_t* p) { return p[2] > 70 && p[2] > p[0] + 40 && p[1] < 80; };
    auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 120; };
    auto light = [](const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; };
    // The mask is round with a radius of 150. The nearest point of this box to the centre (210,
    // 400) is (92, 282), which is 118 away on both axes and so about 167 in a straight line.
    EXPECT_EQ(count(62, 252, 92, 282, notBackground), 0) << "the window's corner lies outside the mask";
    EXPECT_EQ(count(328, 518, 358, 548, notBackground), 0);
    EXPECT_GT(count(140, 330, 180, 370, water), 100) << "the water's tint inside";
    // The line lies 112 units above the centre, at 400 - 112 = 288. The boxes below and to the
    // right use 512 and 322 in the same way.
    EXPECT_GT(count(200, 280, 220, 296, light), 3) << "the course line above the boat";
    EXPECT_GT(count(200, 504, 220, 520, light), 3) << "and below it";
    EXPECT_GT(count(314, 390, 330, 410, light), 3) << "and to its right";
    EXPECT_GT(count(200, 390, 220, 410, yellow), 5) << "the player's own icon in the centre";
    // 200 m fill the 150 units from the centre to the rim, so 100 m are 75 units and the icon sits
    // at 210 + 75 = 285.
    EXPECT_GT(count(272, 388, 298, 412, light), 3) << "the rival's icon 100 m to the right";
    EXPECT_EQ(count(400, 250, 700, 550, water), 0) << "nothing beside the window";
}

namespace {
// The icons as they drew before batching: one tinted quad strip each.
struct HudGlIconReference {
    // Everything the one-by-one draw needs, copied out of the map, so it can still be drawn after
    // the icons have been taken off the track manager.
    std::vector<KyHUDMiniMapEntity::Icon> icons;
    KyHUDMiniMapEntity::View view;
    KyHUDMiniMapEntity::Settings settings;
    KyMatrix transform;
};

// The command's data holds just a pointer to the reference, copied as raw bytes. The reference
// therefore has to live until the queue is flushed, which drawFrame does before it returns.
void hudGlDrawIconsOneByOne(void* data) {
    HudGlIconReference* r = nullptr;
    std::memcpy(&r, data, sizeof r);
    // A unit square round the origin in triangle strip order. The icon's matrix gives it its size,
    // turn and place.
    static const KyDrawXyzUv kQuad[4] = {{-0.5f, -0.5f, 0.0f, 0.0f, 0.0f}, {-0.5f, 0.5f, 0.0f, 0.0f, 1.0f},
                                         {0.5f, -0.5f, 0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 1.0f, 1.0f}};
    using Shader = KyDrawShaders::Shader;
    // Culling is turned off for these quads and set back at the end, so that later draws do not
    // inherit the change.
    KyGfx::instance()->setCullMode(KyGfxCullMode::None);
    for (const KyHUDMiniMapEntity::Icon& icon : r->icons) {
        KyVector2 at;
        float alpha = 1.0f;
        // Placement, matrix and colour come from the map's own static functions, so the reference
        // differs in how the quads are drawn and not in where they go. An icon that placeIcon
        // turns down is left out.
        if (!KyHUDMiniMapEntity::placeIcon(r->settings, r->view, icon, at, alpha)) continue;
        KyDrawShaders::set2dConstants(Shader::XyzUv2d, KyHUDMiniMapEntity::iconMatrix(r->view, icon, at, r->transform),
                                      KyHUDMiniMapEntity::iconColor(icon.color, alpha));
        KyDrawShaders::set2dTextures(Shader::XyzUv2d, icon.texture, nullptr);
        KyGfx::instance()->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, kQuad);
    }
    KyGfx::instance()->setCullMode(KyGfxCullMode::Back);
}
}  // namespace

// The batched icons against the same icons drawn one quad at a time, over
// the same map: the same pixels.
TEST_F(HudGlTest, TheMiniMapsBatchedIconsDrawTheSamePixelsAsOneDrawAnIcon) {
    KyGameConfig::current().trackName = "Sample";
    open("RaceGameHUD");
    if (IsSkipped()) return;
    KyBoatEntity* player = addBoat(1);
    hudGlCamera(*player, KyVector3(0.0f, 0.0f, 0.0f));
    std::vector<KyBoatEntity*> rivals;
    KyMiniMapIcon boatType, gateType;
    ASSERT_TRUE(tracks->getMiniMapIconType("Boat", boatType));
    ASSERT_TRUE(tracks->getMiniMapIconType("LeftGate", gateType));
    tracks->setMiniMapIcon(player, boatType);
    // Rivals turned every way, one far off and pinned to the rim.
    for (int i = 0; i < 5; ++i) {
        KyBoatEntity* b = addBoat(i + 2);
        // Each rival is turned 0.9 radians further than the one before. The first four stand
        // within 60 m of the player, and the fifth, at (900, 300), is far beyond the 200 m the
        // window covers.
        KyMatrix m = KyMatrix::rotationZ(0.9f * float(i) + 0.3f);
        m[3][0] = i == 4 ? 900.0f : 40.0f * float(i) - 60.0f;
        m[3][1] = i == 4 ? 300.0f : 25.0f * float(i % 3) - 30.0f;
        b->getTransform()->setWorldTransform(m, false);
        tracks->setMiniMapIcon(b, boatType);
        rivals.push_back(b);
    }
    // Gates round the loop, some fading at the window's edge.
    std::vector<std::unique_ptr<KyEntity>> gates;
    for (int i = 0; i < 24; ++i) {
        gates.push_back(std::make_unique<KyEntity>(0));
        // One gate every 15 degrees, at 165 m for even indices and 150 m for odd ones.
        const float a = 6.2831853f * float(i) / 24.0f;
        const float radius = i % 2 ? 150.0f : 165.0f;
        gates.back()->getTransform()->setWorldPosition(KyVector3(radius * std::cos(a), radius * std::sin(a), 0.0f),
                                                       false);
        tracks->setMiniMapIcon(gates.back().get(), gateType);
    }
    auto* map = static_cast<KyHUDMiniMapEntity*>(findNamed(hud, "MiniMap"));
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->getMaterial(), nullptr);
    drawFrame();
    // A copy, because the next drawFrame writes over `frame`.
    const std::vector<uint8_t> batched = frame;

    HudGlIconReference reference;
    // The icons and the view are collected while the entities are still registered. They are then
    // removed, so in the second frame the HUD draws the map without icons and the reference adds
    // them on top.
    map->buildIcons(reference.icons);
    map->buildView(reference.view);
    reference.settings = map->getSettings();
    reference.transform = content.util->getMatrix() * getUIScreenToClip();
    KyUIDrawParams p;
    getUIDrawParams(map, p);
    // 30 were registered: the player, five rivals and 24 gates. Without this check, a nearly empty
    // list would leave little to compare.
    ASSERT_GT(reference.icons.size(), 20u);
    tracks->removeMiniMapIcon(player);
    for (KyBoatEntity* b : rivals) tracks->removeMiniMapIcon(b);
    for (auto& g : gates) tracks->removeMiniMapIcon(g.get());
    drawFrame([&] {
        HudGlIconReference* r = &reference;
        // sizeof r is the size of the pointer and not of the reference. The queue keeps these few
        // bytes until the command runs.
        std::memcpy(content.sort->allocateCommandData(sizeof r, 16), &r, sizeof r);
        // The command gets the map's own depth, so that it is sorted to the place in the frame
        // where the map itself draws.
        content.sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate,
                                                   KyDrawShaders::material(KyDrawShaders::Shader::XyzUv2d, 1), nullptr,
                                                   &hudGlDrawIconsOneByOne, p.depth);
    });
    int differing = 0, iconPixels = 0;
    for (size_t i = 0; i < frame.size(); i += 4) {
        // The worst of the three colour channels decides, and a difference of up to 2 levels
        // passes as rounding. Alpha is not compared.
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(frame[i + c]) - int(batched[i + c])));
        differing += worst > 2;
    }
    // The icons are there at all: the frame without any differs.
    drawFrame();
    for (size_t i = 0; i < frame.size(); i += 4)
        iconPixels += frame[i] != batched[i] || frame[i + 1] != batched[i + 1] || frame[i + 2] != batched[i + 2];
    EXPECT_GT(iconPixels, 200) << "the icons drew";
    EXPECT_EQ(differing, 0) << "pixels apart between the batch and one draw an icon";
}

TEST_F(HudGlTest, TheStuntHudBuildsItsChainDuringACombo) {
    open("StuntGameHUD");
    if (IsSkipped()) return;
    KyStuntGroup group;
    group.name = "Basic";
    KyStunt stunts[3];
    // Two letters for each stunt, the left gesture and then the right one: UD, LR and DU.
    const char gestures[] = "UDLRDU";
    for (int i = 0; i < 3; ++i) {
        stunts[i].group = &group;
        stunts[i].depth = i;
        // Each stunt hangs below the one before it, at depths 0, 1 and 2, so the three form a
        // single combo.
        stunts[i].parent = i > 0 ? &stunts[i - 1] : nullptr;
        stunts[i].leftGesture = gestures[2 * i];
        stunts[i].rightGesture = gestures[2 * i + 1];
    }
    KyBoatEntity* player = addBoat(1);
    hudGlCamera(*player, KyVector3(0.0f, 0.0f, 0.0f));
    auto* driver = static_cast<HudGlDriver*>(player->getDriver());
    // One tick with no stunt running, so the HUD sees the combo start and does not begin in the
    // middle of it.
    hud->tick(0.1f, 255);
    // Each stunt is held for three ticks of 0.1 seconds before the next takes over. The last one
    // stays set, so the combo is still running when the frame is drawn and the chain is still in
    // its "Stunt" state.
    for (const KyStunt& s : stunts) {
        driver->stunt = &s;
        for (int i = 0; i < 3; ++i) hud->tick(0.1f, 255);
    }
    player->stuntScore = 1500;
    auto* chain = static_cast<KyHUDStuntChainEntity*>(findNamed(hud, "StuntChain"));
    ASSERT_NE(chain, nullptr);
    drawFrame();
    if (const char* png = std::getenv("KY_HUD_STUNT_PNG")) kyWriteTestPng(png, frame.data(), kWidth, kHeight);
    // The count is a fatal check because the pixel boxes below assume three tiles centred on 810,
    // that is at 714, 810 and 906.
    ASSERT_EQ(chain->getTiles().size(), 3u);
    EXPECT_STREQ(chain->getStateName(), "Stunt");
    // Tiles of 80 units 96 apart round x = 810 at y = 700.
    auto tile = [](const uint8_t* p) { return p[2] > 150 && p[1] > 120 && p[0] < 160; };
    // Arrows are told from tiles by their colour: strong red and green with less blue, where a
    // tile is strong in blue and low in red. No pixel can count as both.
    auto arrow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 180 && p[2] < 170; };
    for (float x : {714.0f, 810.0f, 906.0f}) {
        EXPECT_GT(count(x - 40, 664, x + 40, 736, tile), 10) << x;
        EXPECT_GT(count(x - 36, 682, x + 36, 718, arrow), 10) << x;
    }
    EXPECT_EQ(count(980, 664, 1060, 736, tile), 0) << "no fourth tile";
}
