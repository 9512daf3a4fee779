// Lights at infinity: the sun's corona (fixed screen size, one frame late
// behind obstacles) and the lens flare (its "LensFlareDB" entry, angle fade,
// occlusion fade over real time, nothing at all without its texture).
#include "Ky3dDrawManager.h"
#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyDBAsset.h"
#include "KyDirectionalCoronaEntity.h"
#include "KyDynamicsTestWorld.h"
#include "KyGenericDataAsset.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyLensFlareEntity.h"
#include "KyNullGfx.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyTestContentRoot.h"
#include "KyTextureAsset.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {
// The null device, the queue, one viewport looking along +Y from (0, 0, 2),
// physics and the tick manager stepping by a fixed real step.
struct FlareWorld {
    // Setup order matters. setFar hands the camera to viewport 0, so the viewport manager has to
    // exist and have its count set first.
    FlareWorld() {
        gfx.create();
        EXPECT_TRUE(gfx->init(nullptr));
        sort.create();
        EXPECT_TRUE(sort->init(false));
        viewports.create();
        EXPECT_TRUE(viewports->init());
        viewports->setViewportCount(1);
        setFar(1000.0f);
        ticks.create();
        EXPECT_TRUE(ticks->init());
        // One tick is worth 0.05 s. The fade values expected further down are multiples of this
        // step over the entry's fade time.
        ticks->setFixedStep(0.05f);
        drawManager.create();
    }
    // The destructor body runs before any member is destroyed, so the queue is flushed while the
    // device, the viewports and the draw manager are still alive.
    ~FlareWorld() { sort->flush(); }
    // The near plane, the 1 radian view angle and the pose stay fixed; only the far plane varies.
    // The camera goes to the viewport again after each change, so viewport 0 gets the same view
    // that the tests pass to the entities.
    void setFar(float far) {
        camera.setProjection(1.0f, 1.0f, 0.1f, far);
        camera.setViewMatrix(KyVector3(0, 0, 2), KyVector3(0, 10, 2), KyVector3(0, 0, 1));
        viewports->setCamera(0, camera);
    }

    // Declared first and therefore destroyed last: the physics world outlives the components
    // below. A test declares its FlareWorld before its entities for the same reason.
    KyDynamicsFixture physics{false};
    KyScopedComponent<KyNullGfx> gfx;
    KyScopedComponent<KyGfxSort> sort;
    KyScopedComponent<KyViewportManager> viewports;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<Ky3dDrawManager> drawManager;
    KyCamera camera;
};

// A light straight ahead of the camera (+Y): the sun's corona sits along
// its -Y axis, the flare's light along its Z axis.
KyMatrix lightAhead(bool flare) {
    // Rows are the axes. The second row set in each branch keeps them right-handed, given that the
    // untouched row is the identity's: for the flare X × Y is (1,0,0) × (0,0,-1) = (0,1,0), which
    // is the Z row.
    KyMatrix m;
    if (flare) m.setRow(2, KyVector3(0, 1, 0), 0.0f), m.setRow(1, KyVector3(0, 0, -1), 0.0f);
    else m.setRow(1, KyVector3(0, -1, 0), 0.0f), m.setRow(0, KyVector3(-1, 0, 0), 0.0f);
    return m;
}

// Callback for the factory's init. The type names have to match the keys of Assets.json, because
// those keys say which list belongs to which type.
void registerFlareTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema, &KyGenericDataAsset::bake, KyDBAsset::kVersion,
                    true);
    f->registerType("KyTextureAsset", &KyTextureAsset::create, &KyTextureAsset::schema, &KyTextureAsset::bake,
                    KyTextureAsset::kVersion, true);
}
}  // namespace

TEST(KyDirectionalCorona, SameScreenSizeAtAnyFarPlaneAndOneFrameLateBehindObstacles) {
    FlareWorld w;
    KyDirectionalCoronaEntity sun;
    sun.getTransform()->setWorldTransform(lightAhead(false), false);
    sun.onPostLoad();
    // The visible height at distance d is 2 · d · tan(0.5) for a 1 radian view, so a tenth of it
    // is 0.2 · d · tan(0.5). At far 100 the sprite is 99 away and about 10.8 units in size;
    // dividing by the distance gives the same 0.109 for each far plane.
    for (const float far : {100.0f, 1000.0f, 30000.0f}) {
        w.setFar(far);
        const KyVector3 p = sun.spritePosition(w.camera);
        // The sprite sits one unit in front of the far plane, so the plane does not clip it. The
        // tolerance grows with the distance because float precision shrinks with it.
        EXPECT_NEAR(p.y, far - 1.0f, far * 1e-5f);
        const KyVector3 s = w.camera.worldToScreen(p);
        EXPECT_NEAR(s.x, 0.5f, 1e-4f);
        // 10 % of the view height at the sprite's distance, whatever that is.
        EXPECT_NEAR(sun.spriteSize(w.camera) / (far - 1.0f), 0.2f * std::tan(0.5f), 1e-5f) << far;
    }
    // Moving the entity changes nothing.
    KyMatrix moved = lightAhead(false);
    // Only the direction counts for a light at infinity. If the position leaked in, the sprite
    // would shift by up to 500 in x.
    moved.setTranslation(KyVector3(500, -70, 9));
    sun.getTransform()->setWorldTransform(moved, false);
    EXPECT_NEAR(sun.spritePosition(w.camera).x, 0.0f, 1e-3f);

    // Built after the loop, so it carries the last camera, with the far plane at 30000. The box
    // placed at y = 300 further down is therefore well in front of the sprite.
    const KyGfxDrawParams params(w.camera);
    w.sort->setViewport(0);
    sun.draw(params);
    EXPECT_TRUE(sun.wasDrawn(0));
    EXPECT_EQ(sun.getVisibility(0), 0.0f) << "needs a frame after coming into view";
    // A tick turns the drawn mark into a visibility and clears the mark. With a step of 0 the
    // value still jumps from 0 to 1, so the corona has no fade over time.
    sun.tickCorona(0.0f);
    EXPECT_EQ(sun.getVisibility(0), 1.0f);
    EXPECT_FALSE(sun.wasDrawn(0));
    // No draw came between the two ticks, so the mark is unset and the visibility drops to 0 even
    // though nothing blocks the view.
    sun.tickCorona(0.0f);
    EXPECT_EQ(sun.getVisibility(0), 0.0f) << "not drawn last frame";

    KyTestBodies bodies(*w.physics.dynamics);
    // The box is centred on the camera's height of 2 and straight ahead, across the line to the
    // sprite. The draw that follows sets the mark again, which leaves the obstacle as the only
    // cause of the 0.
    bodies.box(btVector3(5, 1, 5), btVector3(0, 300, 2), 0.0f, kKyCollisionStaticProp);
    sun.draw(params);
    sun.tickCorona(0.0f);
    EXPECT_EQ(sun.getVisibility(0), 0.0f) << "behind a box";
    sun.onPreRelease();
}

TEST(KyLensFlare, EntryDefaultsAnglesAndTheAngleFade) {
    KyLensFlareEntity::Params params;
    std::vector<KyLensFlareElement> elements;
    // The three array members are an empty object, a bare number and a full object. They cover the
    // defaults, the skipping and the explicit values in one read.
    KyLensFlareEntity::readEntry(parseJson(R"({"Elements": [{}, 3, {"Distance": 2, "Size": 0.3,
        "Rotation Amount": 90, "Rotation Offset": 45, "Color": {"R": 10, "G": 20, "B": 30, "A": 40},
        "Offset": {"X": 0.1, "Y": -0.2}, "Tex Coords": {"X": 0.5, "Y": 0, "W": 0.5, "H": 0.5}}]})"),
                                 params, elements);
    // The entry has none of these keys, so the values here are the defaults.
    EXPECT_EQ(params.fadeStartAngle, 80.0f);
    EXPECT_EQ(params.fadeEndAngle, 90.0f);
    EXPECT_EQ(params.occlusionFadeTime, 0.25f);
    EXPECT_TRUE(params.additive);
    ASSERT_EQ(elements.size(), 2u) << "a member that is not an object is skipped";
    const KyLensFlareElement& d = elements[0];
    EXPECT_EQ(d.distance, 0.0f);
    EXPECT_EQ(d.size, 0.1f);
    // Rotations are given in degrees and stored in radians: the default is half a turn, and the 90
    // and 45 of the other element become π/2 and π/4.
    EXPECT_NEAR(d.rotationAmount, 3.1415927f, 1e-6f);
    EXPECT_EQ(d.width, 1.0f);
    EXPECT_EQ(d.color.a, 255);
    const KyLensFlareElement& e = elements[1];
    EXPECT_EQ(e.distance, 2.0f);
    EXPECT_NEAR(e.rotationAmount, 1.5707964f, 1e-6f);
    EXPECT_NEAR(e.rotationOffset, 0.7853982f, 1e-6f);
    EXPECT_EQ(e.color.g, 20);
    EXPECT_FLOAT_EQ(e.offsetY, -0.2f);
    // "Tex Coords" X, Y, W and H end up in u, v, width and height; without the key the width is
    // the whole texture, 1.
    EXPECT_EQ(e.u, 0.5f);
    EXPECT_EQ(e.height, 0.5f);

    // 80 and 90 degrees: full within 80, nothing from 90 on, linear between.
    const struct {
        float degrees;
        float fade;
    } fades[] = {{0, 1}, {79, 1}, {85, 0.5f}, {90, 0}, {120, 0}};
    // angleFade takes the cosine of the angle, not the angle. At 85 degrees a ramp over the cosine
    // gives 0.0872 / 0.1736 = 0.502 and a ramp over the angle gives 0.5; the tolerance of 0.01
    // accepts both.
    for (const auto& f : fades)
        EXPECT_NEAR(KyLensFlareEntity::angleFade(params, std::cos(f.degrees * 0.017453292f)), f.fade, 0.01f)
            << f.degrees;
    // Angles above 90 act as 90.
    KyLensFlareEntity::Params wide;
    std::vector<KyLensFlareElement> none;
    KyLensFlareEntity::readEntry(parseJson(R"({"Fade Start Angle": 120, "Fade End Angle": 170, "Additive": false})"),
                                 wide, none);
    // 120 and 170 are both cut to 90, so start and end share the cosine 0 and the ramp has no
    // width. An angle of 100 degrees, cosine about -0.17, lies beyond the end and has to give
    // exactly 0.
    EXPECT_NEAR(wide.cosStart, 0.0f, 1e-3f);
    EXPECT_NEAR(wide.cosEnd, 0.0f, 1e-3f);
    EXPECT_FALSE(wide.additive);
    EXPECT_EQ(KyLensFlareEntity::angleFade(wide, std::cos(100.0f * 0.017453292f)), 0.0f);
}

TEST(KyLensFlare, OcclusionFadesOverRealTimeAndAMissingTextureDrawsAndTestsNothing) {
    FlareWorld w;
    KyTestContentRoot content("kyflare", {});
    ASSERT_FALSE(content.path().empty());
    // File names are appended directly, so the path has to end in a separator.
    const std::string root = content.path();
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the factory reads them. Lookup goes in steps: this file maps a type
    // to its list, and the list maps an asset name to a file.
    std::ofstream(root + "Data/AssetLists/Assets.json")
        << R"({"KyDBAsset": "Data/AssetLists/DBs.json", "KyTextureAsset": "Data/AssetLists/Textures.json"})";
    std::ofstream(root + "Data/AssetLists/DBs.json") << R"({"LensFlareDB": {"File": "LensFlareDB.json"}})";
    // The test writes no Sun.tga. Being listed is enough for doesAssetExist, which is what is
    // asserted below.
    std::ofstream(root + "Data/AssetLists/Textures.json") << R"({"Flare/Sun": {"File": "Sun.tga"}})";
    // The entries are a timed fade, an immediate switch, and one whose texture is not in the list
    // above.
    std::ofstream(root + "LensFlareDB.json") << R"({
        "Sun": {"Texture": "Flare/Sun", "Occlusion Fade Time": 0.2, "Elements": [{"Distance": 0}, {"Distance": 1}]},
        "Instant": {"Texture": "Flare/Sun", "Occlusion Fade Time": 0, "Elements": [{}]},
        "Lost": {"Texture": "Flare/Nowhere", "Elements": [{}]}})";
    KyScopedComponent<KyPosixFile> file;
    // File access is set up on the content root before the factory, whose lists are named relative
    // to that root.
    file.create();
    file->init(root, "");
    KyScopedComponent<KyAssetFactory> factory;
    factory.create();
    ASSERT_TRUE(factory->init(&registerFlareTypes, "Full"));
    KyJsonContainer db;
    // Checked here because a database that failed to load would leave the flares without textures
    // too, and the last part of the test could then pass for the wrong reason.
    ASSERT_TRUE(KyAssetFactory::readDatabase("LensFlareDB", db));
    ASSERT_TRUE(factory->doesAssetExist("KyTextureAsset", "Flare/Sun"));

    const KyGfxDrawParams params(w.camera);
    w.sort->setViewport(0);
    // The type picks the database entry, so it is set before onPostLoad. The caller owns the
    // result and has to call onPreRelease on it before it goes.
    auto flareOf = [](const char* type) {
        auto flare = std::make_unique<KyLensFlareEntity>();
        flare->type = type;
        flare->getTransform()->setWorldTransform(lightAhead(true), false);
        flare->onPostLoad();
        return flare;
    };
    // Fade-in over 0.2 s of real time, 0.05 s a tick: 0.25 per tick.
    auto sun = flareOf("Sun");
    ASSERT_TRUE(sun->hasTexture());
    EXPECT_EQ(sun->getElements().size(), 2u);
    EXPECT_NEAR(sun->getParams().occlusionFadeTime, 0.2f, 1e-6f);
    // An invisible flare submits nothing, yet this draw still counts: it marks the flare as drawn,
    // and without the mark the next tick would not start the fade.
    sun->draw(params);
    EXPECT_EQ(w.sort->getSubmitEntryCount(), 0) << "invisible when first drawn";
    // 0.05 / 0.2 = 0.25 per tick. The fifth value shows that the sum stops at 1.
    const float in[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    // Each tick works on the draw before it. The loop ends with a draw, so the first tick behind
    // the box still finds the flare marked.
    for (float expected : in) {
        w.ticks->tick();
        EXPECT_NEAR(sun->getVisibility(0), expected, 1e-4f);
        sun->draw(params);
    }
    auto instant = flareOf("Instant");
    {
        // Behind a box it fades out the same way; a frame it was not drawn keeps it.
        KyTestBodies bodies(*w.physics.dynamics);
        bodies.box(btVector3(5, 1, 5), btVector3(0, 50, 2), 0.0f, kKyCollisionStaticProp);
        // Uses the mark left by the loop's last draw: blocked, the value goes from 1 to 1 - 0.25 =
        // 0.75.
        w.ticks->tick();
        EXPECT_NEAR(sun->getVisibility(0), 0.75f, 1e-4f);
        // Nothing has drawn the flare since the last tick, so it stays at 0.75 although the box
        // still blocks it. The corona drops to 0 in the same case.
        w.ticks->tick();
        EXPECT_NEAR(sun->getVisibility(0), 0.75f, 1e-4f) << "not drawn: kept";
        // Fade time 0 switches at once.
        instant->draw(params);
        w.ticks->tick();
        EXPECT_EQ(instant->getVisibility(0), 0.0f) << "blocked";
    }
    // The box went with the scope above, so the line is clear again. One tick takes the value from
    // 0 to 1, where the 0.2 s fade would have reached only 0.25.
    instant->draw(params);
    w.ticks->tick();
    EXPECT_EQ(instant->getVisibility(0), 1.0f);

    // Without its texture asset: no elements, never marked drawn, no fade.
    auto lost = flareOf("Lost");
    EXPECT_FALSE(lost->hasTexture());
    // The entry does list one element; it is dropped because the texture is missing.
    EXPECT_TRUE(lost->getElements().empty());
    // The draw returns without setting the mark, so the following tick has nothing to test or
    // fade.
    lost->draw(params);
    EXPECT_FALSE(lost->wasDrawn(0));
    w.ticks->tick();
    EXPECT_EQ(lost->getVisibility(0), 0.0f);
    // Released by hand while the factory and the world still exist; both were declared before the
    // flares and are destroyed after them.
    for (auto* f : {sun.get(), instant.get(), lost.get()}) f->onPreRelease();
}
