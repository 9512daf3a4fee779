// The HUD's mini map: the window's map coordinates, its turn with the
// chase camera, the icons' clipping, fading and clamping, their drawing
// order and the own boat's type, the settings read from "MiniMapDB", and
// the frame the map queued finishing before its textures go.
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyGameConfig.h"
#include "KyHUDMiniMapEntity.h"
#include "KyHash.h"
#include "KyNullGfx.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyTexture.h"
#include "KyTrackManager.h"
#include "KyUIDrawParams.h"
#include "KyUIScreenTestContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {
// Ticking does nothing, so a boat stays where a test puts it. Own boat and rivals share this
// driver, so being human and local cannot tell them apart; the tests count on the boat added first
// being the own one.
class MiniMapDriver final : public KyBoatDriver {
public:
    using KyBoatDriver::KyBoatDriver;
    void tick(float) override {}
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
};

// "Lake" brings a texture, an origin and its own view distance and leaves the rest to "Default".
// "Boat" and "Owner" share one image, which lets their icons fall into one batch, while "Gate" has
// none and is drawn white. The depths differ, so the drawing order is settled.
const char* const kMiniMapDB = R"({
  "Default": {"ViewDist": 200, "ClipRatio": [0.7, 0.9], "Softness": 0.2,
              "WaterColor": {"R": 10, "G": 20, "B": 30},
              "Types": {"Boat": {"Color": [255, 0, 0, 255], "Rotate": true, "Clamp": true, "Depth": 2, "Image": "Test"},
                        "Gate": {"Color": [0, 255, 0, 200], "Depth": 5},
                        "Owner": {"Color": [255, 255, 0, 255], "Depth": 1, "Image": "Test"}}},
  "Lake": {"Texture": "Test", "Origin": {"X": 0.25, "Y": 0.75}, "ViewDist": 250}
})";

// The window spans 0.1 to 0.5 across and 0.2 to 0.8 down: centre (0.3, 0.5), half sizes 0.2 and
// 0.3. Unequal sides show up a mix of the axes. The heading is in radians, and 0 keeps +y at the
// top.
KyHUDMiniMapEntity::View miniMapView(float heading = 0.0f) {
    KyHUDMiniMapEntity::View v;
    v.rect = KyRect(0.1f, 0.2f, 0.4f, 0.6f);
    v.heading = heading;
    return v;
}
}  // namespace

TEST(KyHUDMiniMap, TheWindowSeesViewDistAroundTheBoatAndTurnsWithTheCamera) {
    KyHUDMiniMapEntity::Settings s;  // scale 1, origin (0.5, 0.5), view 250
    KyHUDMiniMapEntity::Vertex v[4];
    // At scale 1 a texel covers one metre, so 250 m is 250 / 1024 = 0.2441 of the map. Around the
    // origin 0.5 the window reads from 0.2559 to 0.7441.
    KyHUDMiniMapEntity::buildMapStrip(s, 1024, 1024, miniMapView(), v);
    const float lo = 0.5f - 250.0f / 1024.0f, hi = 0.5f + 250.0f / 1024.0f;
    EXPECT_NEAR(lo, 0.2559f, 1e-4f);
    // Top-left, bottom-left, top-right, bottom-right: +v (world +y) at the top.
    const float expected[4][2] = {{lo, hi}, {lo, lo}, {hi, hi}, {hi, lo}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].u1, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(v[i].v1, expected[i][1], 1e-5f) << i;
    }
    // Vertex 3 is the bottom-right corner: 0.1 + 0.4 and 0.2 + 0.6. Screen y grows downwards, so
    // the window's own v0 is 1 at the bottom, where the map's v1 is smallest.
    EXPECT_FLOAT_EQ(v[3].x, 0.5f);
    EXPECT_FLOAT_EQ(v[3].y, 0.8f);
    EXPECT_FLOAT_EQ(v[1].v0, 1.0f);

    // Looking along +x (the camera's right is -y): the window's top shows +x.
    KyHUDMiniMapEntity::buildMapStrip(s, 1024, 1024, miniMapView(-1.5707963f), v);
    EXPECT_NEAR(v[0].u1, hi, 1e-5f) << "top-left at +x";
    EXPECT_NEAR(v[0].v1, hi, 1e-5f) << "and +y";
    EXPECT_NEAR(v[2].u1, hi, 1e-5f) << "top-right at +x";
    EXPECT_NEAR(v[2].v1, lo, 1e-5f) << "and -y";

    // A boat at (100, -50) on a map of 2 m texels moves the centre by its texels.
    s.scale = 2.0f;
    KyHUDMiniMapEntity::View moved = miniMapView();
    moved.centre = KyVector2(100.0f, -50.0f);
    // The offset is divided by the map's size in metres: 100 / (2 * 512) = 0.098 in u and -50 / (2
    // * 256) = -0.098 in v. The texture is not square, so taking width for height would give other
    // values.
    KyHUDMiniMapEntity::buildMapStrip(s, 512, 256, moved, v);
    EXPECT_NEAR((v[0].u1 + v[3].u1) * 0.5f, 0.5f + 100.0f / 1024.0f, 1e-5f);
    EXPECT_NEAR((v[0].v1 + v[3].v1) * 0.5f, 0.5f - 50.0f / 512.0f, 1e-5f);
}

TEST(KyHUDMiniMap, IconsFadeBetweenTheClipRatiosOrClampToTheOuterOne) {
    // An icon's e is its distance from the centre divided by the view distance. Without clamping
    // it is opaque up to 0.75, fades, and is gone at 0.8: 190 m gives e = 0.76 and alpha (0.8 -
    // 0.76) / 0.05 = 0.8. A clamped icon keeps alpha 1 and is pulled back along its direction to
    // 0.8.
    const KyHUDMiniMapEntity::Settings s;  // clip ratios 0.75 and 0.8 of 250 m
    const KyHUDMiniMapEntity::View view = miniMapView();
    const float cx = 0.1f + 0.2f, cy = 0.2f + 0.3f;
    const struct {
        float x, y;
        bool clamp, drawn;
        float alpha, atX, atY;
    } cases[] = {
        {0.0f, 100.0f, false, true, 1.0f, cx, cy - 0.3f * 0.4f},  // +y is up
        {100.0f, 0.0f, false, true, 1.0f, cx + 0.2f * 0.4f, cy},  // +x is right
        {200.0f, 0.0f, false, false, 0.0f, 0.0f, 0.0f},           // e = 0.8: dropped
        {200.0f, 0.0f, true, true, 1.0f, cx + 0.2f * 0.8f, cy},
        {0.0f, -190.0f, false, true, 0.8f, cx, cy + 0.3f * 0.76f},  // e = 0.76
        {-1000.0f, 0.0f, true, true, 1.0f, cx - 0.2f * 0.8f, cy},   // on the 0.8 circle
    };
    for (const auto& c : cases) {
        KyHUDMiniMapEntity::Icon icon;
        icon.x = c.x;
        icon.y = c.y;
        icon.clamp = c.clamp;
        KyVector2 at;
        // Starting outside 0 to 1 shows up an icon that is reported as drawn without its alpha
        // being set.
        float alpha = -1.0f;
        ASSERT_EQ(KyHUDMiniMapEntity::placeIcon(s, view, icon, at, alpha), c.drawn) << c.x << "," << c.y;
        if (!c.drawn) continue;
        EXPECT_NEAR(alpha, c.alpha, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(at.x, c.atX, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(at.y, c.atY, 1e-5f) << c.x << "," << c.y;
    }
    // Fading scales the alpha alone: 255 * 0.8 = 204, with red left at 10.
    EXPECT_EQ(KyHUDMiniMapEntity::iconColor(KyColor(10, 20, 30, 255), 0.8f).a, 204);
    EXPECT_EQ(KyHUDMiniMapEntity::iconColor(KyColor(10, 20, 30, 255), 0.8f).r, 10);

    // A camera turned a quarter left puts an icon ahead of the boat (+x) at the top.
    KyHUDMiniMapEntity::Icon ahead;
    ahead.x = 100.0f;
    KyVector2 at;
    float alpha = 0.0f;
    ASSERT_TRUE(KyHUDMiniMapEntity::placeIcon(s, miniMapView(-1.5707963f), ahead, at, alpha));
    EXPECT_NEAR(at.x, cx, 1e-5f);
    EXPECT_NEAR(at.y, cy - 0.3f * 0.4f, 1e-5f);
}

TEST(KyHUDMiniMap, AnIconTurnsWithItsEntityRelativeToTheCameraOnlyWhenItsTypeRotates) {
    KyHUDMiniMapEntity::Icon icon;
    icon.width = 0.02f;
    icon.height = 0.04f;
    icon.yaw = 0.5f;
    const KyVector2 at(0.3f, 0.4f);
    const KyMatrix still = KyHUDMiniMapEntity::iconMatrix(miniMapView(0.5f), icon, at, KyMatrix());
    // The unit quad runs from -0.5 to 0.5, so its corner lands half the icon's size from the
    // centre: 0.3 + 0.02 / 2 and 0.4 + 0.04 / 2.
    EXPECT_NEAR(still.transformPoint(KyVector3(0.5f, 0.5f, 0.0f)).x, 0.31f, 1e-6f);
    EXPECT_NEAR(still.transformPoint(KyVector3(0.5f, 0.5f, 0.0f)).y, 0.42f, 1e-6f);
    icon.rotate = true;
    const KyMatrix same = KyHUDMiniMapEntity::iconMatrix(miniMapView(0.5f), icon, at, KyMatrix());
    EXPECT_NEAR(same.transformPoint(KyVector3(0.5f, 0.0f, 0.0f)).x, 0.31f, 1e-6f) << "heading = yaw: upright";
    // The turn comes before the scaling. (0.5, 0) turns to (0, 0.5), and the height 0.04 makes
    // that 0.02, hence y = 0.42. Scaling first would use the width and give 0.41.
    const KyMatrix turned = KyHUDMiniMapEntity::iconMatrix(miniMapView(0.5f + 1.5707963f), icon, at, KyMatrix());
    const KyVector3 p = turned.transformPoint(KyVector3(0.5f, 0.0f, 0.0f));
    EXPECT_NEAR(p.x, 0.3f, 1e-6f);
    EXPECT_NEAR(p.y, 0.42f, 1e-6f) << "a quarter turn: the quad's +x lies along +y";
}

// The entity over the recording device with the test "MiniMapDB".
class MiniMapEntityTest : public ::testing::Test {
protected:
    // The database text is added before the content opens. The track name has to be set before a
    // test builds its map, because the map's constructor already picks the settings for that
    // track.
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        content.extraDBs["MiniMapDB"] = kMiniMapDB;
        content.renderThread = true;
        ASSERT_TRUE(content.open());
        KyGameConfig::current().trackName = "Lake";
    }
    // The track name is global, so it is cleared for whatever test runs next. The boats go while
    // the managers still exist, and the device goes last, after the content that was opened on it.
    void TearDown() override {
        KyGameConfig::current().trackName.clear();
        boats.clear();
        content.close();
        gfx.reset();
    }
    KyBoatEntity* addBoat(const KyVector3& at) {
        boats.push_back(std::make_unique<KyBoatEntity>());
        KyBoatEntity* b = boats.back().get();
        b->setDriver(std::make_unique<MiniMapDriver>(*b));
        b->getTransform()->setWorldPosition(at, false);
        manager->addBoat(b);
        return b;
    }
    KyScopedComponent<KyNullGfx> gfx;
    KyUIScreenTestContent content;
    KyScopedComponent<KyBoatManager> manager{std::in_place};
    KyScopedComponent<KyTrackManager> tracks{std::in_place};
    std::vector<std::unique_ptr<KyBoatEntity>> boats;
};

TEST_F(MiniMapEntityTest, TheTrackOverridesTheDefaultsAndEveryTypeWithAnImageGetsItsPicture) {
    KyHUDMiniMapEntity map;
    const KyHUDMiniMapEntity::Settings& s = map.getSettings();
    EXPECT_FLOAT_EQ(s.viewDist, 250.0f) << "the track's";
    EXPECT_FLOAT_EQ(s.clip1, 0.7f) << "the default's";
    EXPECT_FLOAT_EQ(s.clip2, 0.9f);
    EXPECT_FLOAT_EQ(s.softness, 0.2f);
    EXPECT_FLOAT_EQ(s.origin.x, 0.25f);
    EXPECT_FLOAT_EQ(s.origin.y, 0.75f);
    // A key that neither object names keeps the initial value of the settings, and a colour given
    // without an alpha comes out opaque.
    EXPECT_FLOAT_EQ(s.scale, 1.0f) << "neither names it";
    EXPECT_EQ(s.waterColor.b, 30);
    EXPECT_EQ(s.waterColor.a, 255);
    EXPECT_NE(map.getMapTexture(), nullptr);
    EXPECT_NE(map.getMaterial(), nullptr) << "the shader UI/MiniMap";
    EXPECT_NE(map.getMarkerTexture(hashFnv32("Boat")), nullptr);
    EXPECT_EQ(map.getMarkerTexture(hashFnv32("Gate")), nullptr) << "no image";
    EXPECT_EQ(map.getOwnerType().typeId, hashFnv32("Owner"));

    // An unknown track leaves "Default" alone to fill the settings, so the view distance is 200
    // again.
    KyGameConfig::current().trackName = "Nowhere";
    KyHUDMiniMapEntity bare;
    EXPECT_EQ(bare.getMapTexture(), nullptr) << "no texture for that track";
    EXPECT_FLOAT_EQ(bare.getSettings().viewDist, 200.0f);
    const size_t before = size_t(content.sort->getSubmitEntryCount());
    bare.handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(size_t(content.sort->getSubmitEntryCount()), before) << "without a map nothing is queued";
}

TEST_F(MiniMapEntityTest, DeeperIconsComeFirstAndTheOwnBoatAlwaysWearsOwner) {
    KyBoatEntity* own = addBoat(KyVector3(10.0f, 20.0f, 0.0f));
    KyBoatEntity* rival = addBoat(KyVector3(30.0f, 20.0f, 0.0f));
    KyEntity gate(0);
    gate.getTransform()->setWorldPosition(KyVector3(0.0f, 50.0f, 0.0f), false);
    KyMiniMapIcon boatType, gateType;
    ASSERT_TRUE(tracks->getMiniMapIconType("Boat", boatType));
    ASSERT_TRUE(tracks->getMiniMapIconType("Gate", gateType));
    // The own boat is registered as a plain "Boat", just like the rival; buildIcons swaps in the
    // owner type. Depths 5, 2 and 1 then give the order gate, rival, own boat.
    tracks->setMiniMapIcon(own, boatType);
    tracks->setMiniMapIcon(rival, boatType);
    tracks->setMiniMapIcon(&gate, gateType);
    KyHUDMiniMapEntity map;
    map.postLoad();
    std::vector<KyHUDMiniMapEntity::Icon> icons;
    map.buildIcons(icons);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0].depth, 5) << "the gate first, underneath";
    EXPECT_EQ(icons[0].color.a, 200);
    EXPECT_EQ(icons[0].texture, content.util->getWhiteTexture()) << "a type without an image";
    EXPECT_EQ(icons[1].depth, 2);
    EXPECT_FLOAT_EQ(icons[1].x, 30.0f) << "the rival's boat type";
    EXPECT_TRUE(icons[1].rotate);
    EXPECT_EQ(icons[2].depth, 1) << "the own boat wears Owner and lies on top";
    EXPECT_FLOAT_EQ(icons[2].x, 10.0f);
    EXPECT_FALSE(icons[2].rotate);
    EXPECT_EQ(icons[2].color, KyColor(255, 255, 0, 255));
    EXPECT_FLOAT_EQ(icons[2].width, float(icons[2].texture->getWidth()) / 1620.0f);

    KyHUDMiniMapEntity::View view;
    map.buildView(view);
    EXPECT_FLOAT_EQ(view.centre.x, 10.0f);
    EXPECT_FLOAT_EQ(view.centre.y, 20.0f);
    EXPECT_FLOAT_EQ(view.rect.width, 100.0f / 1620.0f);

    // A chase camera looking along +y keeps +y at the top (heading 0).
    own->getCamera().setViewMatrix(KyVector3(10.0f, 10.0f, 5.0f), KyVector3(10.0f, 30.0f, 0.0f),
                                   KyVector3(0.0f, 0.0f, 1.0f));
    map.buildView(view);
    EXPECT_NEAR(view.heading, 0.0f, 1e-5f);
    own->getCamera().setViewMatrix(KyVector3(0.0f, 20.0f, 5.0f), KyVector3(20.0f, 20.0f, 0.0f),
                                   KyVector3(0.0f, 0.0f, 1.0f));
    map.buildView(view);
    EXPECT_NEAR(view.heading, -1.5707963f, 1e-5f) << "looking along +x";
    // The track manager outlives the local gate, so the icons are taken back before the entities
    // behind them go.
    tracks->removeMiniMapIcon(own);
    tracks->removeMiniMapIcon(rival);
    tracks->removeMiniMapIcon(&gate);
}

// The icons come out as one draw for each run of icons sharing a picture,
// every quad where the icon's own matrix put the unit quad, with the
// picture's corners and the faded colour on its vertices.
TEST_F(MiniMapEntityTest, IconsSharingAPictureDrawAsOneBatchOfTheQuadsTheirMatricesGive) {
    KyBoatEntity* own = addBoat(KyVector3(10.0f, 20.0f, 0.0f));
    // The look direction (30, 20) lies about 34 degrees from +x, so the heading is about -56
    // degrees and both axes mix in every corner.
    own->getCamera().setViewMatrix(KyVector3(10.0f, 10.0f, 5.0f), KyVector3(40.0f, 30.0f, 0.0f),
                                   KyVector3(0.0f, 0.0f, 1.0f));
    KyBoatEntity* near = addBoat(KyVector3(60.0f, 40.0f, 0.0f));
    KyBoatEntity* far = addBoat(KyVector3(2000.0f, 20.0f, 0.0f));  // clamps to the rim
    KyMatrix turned = KyMatrix::rotationZ(0.7f);
    // Setting the whole world transform replaces the position as well, so it is written again into
    // the fourth row, which holds the translation.
    turned[3][0] = 60.0f;
    turned[3][1] = 40.0f;
    near->getTransform()->setWorldTransform(turned, false);
    KyMiniMapIcon boatType, gateType;
    ASSERT_TRUE(tracks->getMiniMapIconType("Boat", boatType));
    ASSERT_TRUE(tracks->getMiniMapIconType("Gate", gateType));
    // Gates inside, in the fading band (0.7-0.9 of 250 m) and beyond it.
    const float gateX[] = {0.0f, 40.0f, 210.0f, 400.0f, -30.0f};
    std::vector<std::unique_ptr<KyEntity>> gates;
    // Measured from the own boat and divided by 250 m, the offsets give e = 0, 0.16, 0.84, 1.6 and
    // 0.12. Gates do not clamp, so the one at 1.6 is dropped and the one at 0.84 is drawn faded.
    for (float x : gateX) {
        gates.push_back(std::make_unique<KyEntity>(0));
        gates.back()->getTransform()->setWorldPosition(KyVector3(10.0f + x, 20.0f, 0.0f), false);
        tracks->setMiniMapIcon(gates.back().get(), gateType);
    }
    for (KyBoatEntity* b : {own, near, far}) tracks->setMiniMapIcon(b, boatType);
    KyHUDMiniMapEntity map;
    map.postLoad();
    std::vector<KyHUDMiniMapEntity::Icon> icons;
    map.buildIcons(icons);
    KyHUDMiniMapEntity::View view;
    map.buildView(view);
    // Clearing leaves only this map's draws to look at. submitFrame hands the queue to the render
    // thread and flush waits for it, so the recording is complete before it is read.
    gfx->clearRecording();
    map.draw();
    content.sort->submitFrame();
    content.sort->flush();
    for (KyBoatEntity* b : {own, near, far}) tracks->removeMiniMapIcon(b);
    for (auto& g : gates) tracks->removeMiniMapIcon(g.get());

    // These point into the device's own list, so nothing more may be drawn while they are in use.
    std::vector<const KyNullGfx::Draw*> batches;
    for (const KyNullGfx::Draw& d : gfx->getDraws())
        if (d.kind == KyNullGfx::DrawKind::DrawIndexedUP) batches.push_back(&d);
    // The visible gates (white), then the three boats in one run: the
    // rivals' "Boat" and the own "Owner" share the picture "Test".
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0]->textures[0], content.util->getWhiteTexture());
    EXPECT_EQ(batches[1]->textures[0], icons.back().texture);
    const KyMatrix transform = content.util->getMatrix() * getUIScreenToClip();
    const float local[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    // The layout has to match the recorded bytes, since the struct's size splits the buffer into
    // quads and its fields read them.
    struct Vertex {
        float x, y, z, u, v;
        KyColor color;
    };
    // The icon index runs on across both batches without a reset, which also checks that the quads
    // keep the order of buildIcons.
    size_t next = 0, drawn = 0;
    for (const KyNullGfx::Draw* batch : batches) {
        ASSERT_FALSE(batch->constants[0].empty());
        KyMatrix recorded;
        std::memcpy(&recorded, batch->constants[0][0].data(), sizeof recorded);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((&recorded[0][0])[i], (&transform[0][0])[i]);
        const size_t quads = batch->vertexData.size() / (4 * sizeof(Vertex));
        EXPECT_EQ(batch->primitiveCount, 2 * quads);
        const auto* v = reinterpret_cast<const Vertex*>(batch->vertexData.data());
        for (size_t q = 0; q < quads; ++q, ++next) {
            KyVector2 at;
            float alpha = 1.0f;
            // A dropped icon leaves no quad, so the walk steps over it by placeIcon's own verdict.
            // The same call fills in the position and alpha of the next drawn icon. A quad too
            // many runs off the list and fails below.
            while (next < icons.size() && !KyHUDMiniMapEntity::placeIcon(map.getSettings(), view, icons[next], at, alpha))
                ++next;
            ASSERT_LT(next, icons.size());
            // The icon's matrix already contains the transform while the recorded vertex does not,
            // so the vertex is multiplied by it before the two are compared.
            const KyMatrix m = KyHUDMiniMapEntity::iconMatrix(view, icons[next], at, transform);
            for (int c = 0; c < 4; ++c) {
                const Vertex& x = v[4 * q + c];
                const KyVector3 want = m.transformPoint(KyVector3(local[c][0], local[c][1], 0.0f));
                const KyVector3 got = transform.transformPoint(KyVector3(x.x, x.y, x.z));
                EXPECT_NEAR(got.x, want.x, 1e-5f) << next << " corner " << c;
                EXPECT_NEAR(got.y, want.y, 1e-5f) << next << " corner " << c;
                EXPECT_FLOAT_EQ(x.u, local[c][0] + 0.5f);
                EXPECT_FLOAT_EQ(x.v, local[c][1] + 0.5f);
                EXPECT_EQ(x.color, KyHUDMiniMapEntity::iconColor(icons[next].color, alpha));
            }
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, 7u) << "three boats and four gates; the gate 400 m off is dropped";
    for (size_t i = 0; i < batches[0]->vertexData.size() / sizeof(Vertex); ++i)
        EXPECT_LT(reinterpret_cast<const Vertex*>(batches[0]->vertexData.data())[i].color.a, 201) << "gate alpha";
}

TEST_F(MiniMapEntityTest, TheFrameTheMapDrewIntoIsFinishedBeforeItsTexturesGo) {
    // Without a render thread there would be no frame in flight for the destructor to wait for.
    ASSERT_TRUE(content.sort->hasRenderThread());
    addBoat(KyVector3(0.0f, 0.0f, 0.0f));
    // Made with new so that the test picks the moment of its end: right after submitFrame, when
    // the render thread may still be using the material and textures.
    auto* map = new KyHUDMiniMapEntity();
    map->postLoad();
    ASSERT_NE(map->getMaterial(), nullptr);
    map->draw();
    EXPECT_EQ(content.sort->getSubmitEntryCount(), 1) << "the map";
    content.sort->submitFrame();
    delete map;
    EXPECT_FALSE(content.sort->isFramePending()) << "the destructor waited for the render thread";
}
