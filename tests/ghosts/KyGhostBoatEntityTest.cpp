// The replayed run: derived velocities (equal times give none), segments
// split at recoveries with the jump and the wake restarting there, the
// frame step at an exact frame time, stunt angles along the shorter arc,
// replayed events, fading near the followed boat, the near and far models
// drawn by distance with a shadow only when opaque, the driver turned by a
// detaching stunt, and empty or damaged blobs playing as nothing.
#include "KyBoatWorld.h"
#include "KyFastContainerData.h"
#include "KyGhostBlob.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGhostBoatEntity.h"
#include "KyMathUtil.h"
#include "KyParseJson.h"
#include "KySkeleton.h"
#include "KyWaterWakeWave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// One frame of a run, cut down to what the tests vary. The defaults let a row give just its time
// and position.
struct FrameRow {
    float time;
    KyVector3 position;
    uint8_t flags = 0;
    KyVector3 stunt = {};
};

// Writes the rows with the game's own blob writer. No velocity is given, since the ghost derives
// it from the frames when it loads.
std::vector<uint8_t> makeBlob(const std::vector<FrameRow>& rows, const std::vector<uint8_t>& events = {}) {
    KyGhostBlob blob;
    blob.header.boat = "Sample";
    blob.header.position = rows.empty() ? KyVector3() : rows[0].position;
    for (const FrameRow& s : rows) {
        KyGhostFrame f;
        f.time = s.time;
        f.position = s.position;
        f.flags = s.flags;
        f.stuntAngles = s.stunt;
        f.submergedRatio = 0.5f;
        blob.frames.push_back(f);
    }
    // Event bytes go in unread, so a test can also store codes that the ghost does not know.
    for (uint8_t b : events) blob.events.push_back(b);
    KyArray<uint8_t> out;
    blob.write(out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// Callers often pass a temporary blob that is gone once the call is over, so a ghost may need its
// bytes only until this returns. The settings in `data` likewise last only as long as this
// function.
KyGhostBoatEntity* makeGhost(const std::vector<uint8_t>& bytes, const char* data = "{}") {
    auto* ghost = new KyGhostBoatEntity(bytes.data(), bytes.size());
    const KyFastContainerData fast(parse(data));
    ghost->load(fast.getRoot());
    ghost->postLoad();
    return ghost;
}

// Gives back the reference that came with creating the ghost, after preRelease. Each test must
// call it, because the list of ghosts is shared and a later test expects it to be empty.
void release(KyGhostBoatEntity* ghost) {
    ghost->preRelease();
    ghost->removeRef();
}

// An event's head is five bytes: the float's four as they lie in memory, then the code. The caller
// appends whatever data the code carries.
void pushEvent(std::vector<uint8_t>& e, float time, uint8_t code) {
    const uint8_t* t = reinterpret_cast<const uint8_t*>(&time);
    e.insert(e.end(), t, t + 4);
    e.push_back(code);
}
}  // namespace

TEST(GhostBoat, EqualFrameTimesGiveNoVelocity) {
    // The last two frames share the time 1 s. From the first to the second, 10 m in 1 s gives 10;
    // from the second to the third the time difference is zero, and dividing by it would give
    // infinity in x and NaN in y.
    const std::vector<uint8_t> bytes = makeBlob({{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {1.0f, {20, 0, 0}}});
    KyGhostBoatEntity* ghost = makeGhost(bytes);
    const auto& frames = ghost->getFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FLOAT_EQ(frames[1].velocity.x, 10.0f);
    EXPECT_EQ(frames[2].velocity.x, 0.0f);
    EXPECT_TRUE(std::isfinite(frames[2].velocity.y));
    EXPECT_FLOAT_EQ(ghost->getDuration(), 1.0f);
    release(ghost);
}

TEST(GhostBoat, EmptyAndDamagedBlobsPlayAsNothing) {
    std::vector<uint8_t> damaged = makeBlob({{0.0f, {0, 0, 0}}, {2.0f, {5, 0, 0}}});
    // Cutting ten bytes off the end spoils the whole blob: the ghost keeps none of its frames, not
    // even the intact ones.
    damaged.resize(damaged.size() - 10);
    for (const std::vector<uint8_t>& bytes : {makeBlob({}), damaged, std::vector<uint8_t>{}}) {
        KyGhostBoatEntity* ghost = makeGhost(bytes);
        EXPECT_EQ(ghost->getDuration(), 0.0f);
        // Seeking, starting and advancing must each cope with having no frame to index, and
        // playback must not count as running afterwards.
        ghost->seek(1.0f);
        ghost->startPlayback(false, false);
        ghost->advance(0.1f);
        EXPECT_FALSE(ghost->isPlaying());
        release(ghost);
    }
}

TEST(GhostBoat, FollowsTheFramesAndStepsOnlyPastAFrameTime) {
    KyGhostBoatEntity* ghost = makeGhost(makeBlob({{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {2.0f, {20, 0, 0}}}));
    EXPECT_EQ(KyGhostBoatEntity::getGhosts().back(), ghost);
    ghost->startPlayback(false, false);
    ghost->advance(1.0f);  // exactly the second frame's time
    // The index moves on only when the time is past the next frame. At exactly 1 s the ghost is
    // still in the first interval, at its far end, which gives the same position.
    EXPECT_EQ(ghost->getFrameIndex(), 0);
    EXPECT_NEAR(ghost->getPosition().x, 10.0f, 1e-3f);
    ghost->advance(0.5f);
    EXPECT_EQ(ghost->getFrameIndex(), 1);
    EXPECT_NEAR(ghost->getPosition().x, 15.0f, 0.5f);
    // 1.5 s plus 1 s would be 2.5 s. The time is held at the duration of 2 s, while the position
    // stays where the last running frame left it, near 15 and not 20.
    ghost->advance(1.0f);  // past the end: stops where it was
    EXPECT_FALSE(ghost->isPlaying());
    EXPECT_FLOAT_EQ(ghost->getTime(), 2.0f);
    EXPECT_NEAR(ghost->getPosition().x, 15.0f, 0.5f);
    release(ghost);
    // The list is shared by all ghosts, so this also shows that the tests run before this one
    // released theirs.
    EXPECT_TRUE(KyGhostBoatEntity::getGhosts().empty());
}

TEST(GhostBoat, ARecoveryJumpsAndRestartsTheWake) {
    KyBoatWorld world;  // the water the wake goes into
    const uint8_t ghosted = KyGhostFrame::kGhosted;
    KyGhostBoatEntity* ghost = makeGhost(makeBlob({{0.0f, {0, 0, 0}},
                                                   {0.5f, {5, 0, 0}},
                                                   {1.0f, {10, 0, 0}},
                                                   {1.5f, {100, 50, 0}, ghosted},
                                                   {2.0f, {105, 50, 0}, ghosted},
                                                   {2.5f, {110, 50, 0}}}));
    // A segment starts where the ghosted flag comes on, not where it goes off: the last frame is
    // unflagged again and still belongs to the second.
    EXPECT_EQ(ghost->getSegmentCount(), 2);
    EXPECT_EQ(ghost->getFrames()[3].segment, 1);
    // Keys count from the start of their segment, so the fourth frame is key 0 of segment 1.
    EXPECT_EQ(ghost->getFrames()[3].key, 0);
    ghost->startPlayback(false, false);
    ghost->advance(0.75f);
    KyWaterWakeWave* before = ghost->getWake();
    ASSERT_NE(before, nullptr);
    // Keeps the old wake alive. Were it freed, a new one could be given the same address and the
    // comparison below would mean nothing.
    before->addRef();
    // The time is now 1.25 s, halfway between x = 10 and x = 100. Blending would put the ghost
    // near 55; it waits at the first position after the recovery instead, with no velocity.
    ghost->advance(0.5f);  // between the last frame before and the first after the recovery
    EXPECT_NEAR(ghost->getPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(ghost->getPosition().y, 50.0f, 1e-3f);
    EXPECT_EQ(ghost->getVelocity().x, 0.0f);
    EXPECT_EQ(ghost->getWake(), nullptr);
    // The flag comes from the frame the index stands on, still the one before the recovery. It
    // shows only once the time is past 1.5 s.
    EXPECT_TRUE(ghost->isGhosted() == false);
    ghost->advance(0.5f);
    EXPECT_TRUE(ghost->isGhosted());
    ASSERT_NE(ghost->getWake(), nullptr);
    EXPECT_NE(ghost->getWake(), before);
    before->removeRef();
    release(ghost);
}

// The ghost's wake follows the water's switch and detail as the boat's does.
TEST(GhostBoat, WakesOffLeaveAFlatWakeAndLowDetailRenewsLessOften) {
    KyBoatWorld world;
    // With the water's wakes switched off, the ghost must fall back to the flat wake and make no
    // wave.
    world.course.water->wakes = false;
    KyGhostBoatEntity* ghost = makeGhost(makeBlob({{0.0f, {0, 0, 0}}, {2.0f, {40, 0, 0}}}));
    ghost->startPlayback(false, false);
    ghost->advance(0.1f);
    EXPECT_EQ(ghost->getWake(), nullptr);
    EXPECT_NE(ghost->getFlatWake(), nullptr);
    release(ghost);

    // The same world is used again; the first ghost is released before the water changes.
    world.course.water->wakes = true;
    world.course.water->detail = 0.5f;  // a segment runs 0.5 s
    ghost = makeGhost(makeBlob({{0.0f, {0, 0, 0}}, {2.0f, {40, 0, 0}}}));
    ghost->startPlayback(false, false);
    ghost->advance(0.1f);
    const KyWaterWakeWave* first = ghost->getWake();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 10; ++i) {  // 0.33 s of water time: still the first segment
        // The wake's segment runs on the water's clock, so the water has to be ticked along with
        // the ghost. Ten steps make 0.33 s, short of the 0.5 s at which a new segment would start.
        world.course.water->tick(1.0f / 30.0f);
        ghost->advance(1.0f / 30.0f);
    }
    EXPECT_EQ(ghost->getWake(), first);
    release(ghost);
}

TEST(GhostBoat, StuntAnglesTakeTheShorterArcThroughPi) {
    KyGhostBoatEntity* ghost = makeGhost(makeBlob({{0.0f, {0, 0, 0}, 0, {3.1f, -3.1f, 0.0f}},
                                                   {1.0f, {1, 0, 0}, 0, {-3.1f, 3.1f, 0.0f}}}));
    ghost->startPlayback(false, false);
    ghost->advance(0.5f);
    EXPECT_GT(std::fabs(ghost->getStuntAngles().x), 3.1f);
    EXPECT_GT(std::fabs(ghost->getStuntAngles().y), 3.1f);
    release(ghost);
}

TEST(GhostBoat, ReplaysRagdollAndStuntEvents) {
    std::vector<uint8_t> events;
    pushEvent(events, 0.2f, 0);
    // Code 0 carries 32 bytes after its head. The sizes matter because the events are read one
    // after another, and a wrong one would shift all that follow.
    events.insert(events.end(), 32, 0);
    pushEvent(events, 0.4f, 1);
    pushEvent(events, 0.5f, 2);
    // The four bytes of the stunt's hash, lowest first, which read as 0x11.
    for (uint8_t b : {0x11, 0, 0, 0}) events.push_back(b);
    // The event at 0.8 s can be found only if the unknown one before it is passed over by its head
    // alone.
    pushEvent(events, 0.6f, 7);  // unknown: head only
    pushEvent(events, 0.8f, 4);
    // The hook is shared by all ghosts, so the test sets it back to null at the end.
    KyGhostBoatEntity::hooks().findStunt = [](uint32_t hash, uint32_t parent, KyGhostBoatEntity::StuntInfo&) {
        return hash == 0x11 && parent == 0;
    };
    KyGhostBoatEntity* ghost = makeGhost(makeBlob({{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}}, events));
    // The shipped driver skeleton and ragdoll type: a driver that can fall.
    const std::string shipped = std::string(KY_SOURCE_DIR) + "/data/Data/";
    KyJsonContainer driverModel, ragdolls;
    ASSERT_TRUE(kyReadJsonFile(shipped + "Models/Driver.json", driverModel));
    ASSERT_TRUE(kyReadJsonFile(shipped + "DBs/RagdollDB.json", ragdolls));
    KySkeleton* skeleton = new KySkeleton();
    ASSERT_TRUE(skeleton->loadSource(driverModel["KyAnimatedModel"]["Skeleton"]));
    ghost->useDriverSkeleton(skeleton, &ragdolls["Default"]);
    // The test gives up its own reference at once, so from here on the skeleton lives by the
    // ghost's.
    skeleton->removeRef();
    ghost->startPlayback(false, false);
    // The steps land between the events: 0.3 s is after the fall at 0.2, 0.55 s after its end at
    // 0.4 and the stunt at 0.5, and 0.85 s after the stunt's end at 0.8.
    ghost->advance(0.3f);
    EXPECT_TRUE(ghost->isRagdollActive());
    ghost->advance(0.25f);
    EXPECT_FALSE(ghost->isRagdollActive());
    EXPECT_EQ(ghost->getCurrentStunt(), 0x11u);
    ghost->advance(0.3f);
    EXPECT_FALSE(ghost->isStuntActive());
    release(ghost);
    KyGhostBoatEntity::hooks().findStunt = nullptr;
}

TEST(GhostBoat, FadesNearTheFollowedBoatAndCastsNoShadowWhileFaded) {
    // Both frames hold the same position, so the ghost stays at the origin while it plays and the
    // distances below are exact.
    const std::vector<uint8_t> bytes = makeBlob({{0.0f, {0, 0, 0}}, {10.0f, {0, 0, 0}}});
    KyGhostBoatEntity* ghost = makeGhost(bytes, R"({"NearFadeDist": 10, "FarFadeDist": 30.0})");
    ghost->startPlayback(false, false);
    ghost->advance(1.0f);
    // At 20 m, between 10 and 30, the alpha is (20 - 10) / (30 - 10) = 0.5. As a colour byte that
    // is 127.5, rounded up to 128.
    const KyVector3 player{20.0f, 0.0f, 0.0f};
    ghost->setFollowedPosition(&player);
    // The alpha is worked out here, so a new followed position has no effect before this call.
    ghost->tickBuild(0.0f);
    EXPECT_FLOAT_EQ(ghost->getAlpha(), 0.5f);
    EXPECT_EQ(ghost->getDrawColor().a, 128);
    EXPECT_FALSE(ghost->castsShadow());
    ghost->setFollowedPosition(nullptr);  // nobody followed: the alpha stays
    ghost->tickBuild(0.0f);
    EXPECT_FLOAT_EQ(ghost->getAlpha(), 0.5f);
    release(ghost);

    // The default settings show the ghost at any distance until it ends.
    ghost = makeGhost(bytes);
    ghost->startPlayback(false, false);
    // Just short of the 10 s end, with the followed boat almost on top of the ghost: neither may
    // fade it under the default settings.
    ghost->advance(9.9f);
    const KyVector3 near{0.01f, 0.0f, 0.0f};
    ghost->setFollowedPosition(&near);
    ghost->tickBuild(0.0f);
    EXPECT_FLOAT_EQ(ghost->getAlpha(), 1.0f);
    EXPECT_TRUE(ghost->castsShadow());
    release(ghost);
}

TEST(GhostBoat, DrawsNearOrFarModelsAndAShadowOnlyWhenOpaque) {
    const std::vector<uint8_t> bytes = makeBlob({{0.0f, {0, 0, 0}}, {10.0f, {0, 0, 0}}});
    KyGhostBoatEntity* ghost = makeGhost(bytes, R"({"NearFadeDist": 10, "FarFadeDist": 30})");
    ghost->staticModelStartDistance = 80.0f;
    ghost->drawDistance = 1000.0f;
    ghost->driverStaticModelStartDistance = 50.0f;
    ghost->driverDrawDistance = 600.0f;
    // Draws the ghost and its shadow from one eye point. The ghost is at the origin, so the eye's
    // y is the distance. Each pass leaves its choice of models in the getLast values, which the
    // tests read before the next pass.
    auto passAt = [&](float eyeDistance, bool reflection = false) {
        KyGfxDrawParams params;
        params.eye = KyVector3(0, eyeDistance, 0);
        params.flag = reflection;
        ghost->draw(params);
        KyGfxDrawShadowParams shadow;
        shadow.eye = params.eye;
        ghost->drawShadow(shadow);
    };
    passAt(10.0f);
    EXPECT_EQ(ghost->getLastDrawn(), 0) << "not drawn before playback";

    ghost->startPlayback(false, false);
    ghost->advance(1.0f);
    // Far beyond the 30 m fade distance, so the ghost is opaque and only the eye's distance
    // decides what is drawn.
    const KyVector3 farOff{100.0f, 0.0f, 0.0f};
    ghost->setFollowedPosition(&farOff);
    ghost->tickBuild(0.0f);
    // The switch distances still belong to the nearer model: at 50 the driver is animated and at
    // 80 the hull is. The hull is still drawn at exactly 1000, while the driver is already gone at
    // 600. The shadow uses the same model as the hull.
    struct Case {
        float distance;
        int boat, driver, shadow;  // 0 none, 1 animated, 2 static
    } cases[] = {{10.0f, 1, 1, 1}, {50.0f, 1, 1, 1}, {60.0f, 1, 2, 1}, {80.0f, 1, 2, 1},
                 {90.0f, 2, 2, 2}, {600.0f, 2, 0, 2}, {1000.0f, 2, 0, 2}, {1000.5f, 0, 0, 0}};
    for (const Case& c : cases) {
        passAt(c.distance);
        EXPECT_EQ(ghost->getLastDrawn(), c.boat) << c.distance;
        EXPECT_EQ(ghost->getLastDriverDrawn(), c.driver) << c.distance;
        EXPECT_EQ(ghost->getLastShadow(), c.shadow) << c.distance;
    }
    // At 10 m the normal pass draws the animated hull and driver, so both are left out here
    // because of the reflection alone.
    passAt(10.0f, true);
    EXPECT_EQ(ghost->getLastDrawn(), 0) << "reflections draw the far hull only";
    EXPECT_EQ(ghost->getLastDriverDrawn(), 0);

    // Half faded: drawn, but no shadow; inside the near distance: nothing.
    const KyVector3 twenty{20.0f, 0.0f, 0.0f}, five{5.0f, 0.0f, 0.0f};
    // The half alpha from 20 m and the zero alpha from 5 m are each tested at an eye distance
    // where an opaque ghost would draw everything.
    ghost->setFollowedPosition(&twenty);
    ghost->tickBuild(0.0f);
    passAt(10.0f);
    EXPECT_EQ(ghost->getLastDrawn(), 1);
    EXPECT_EQ(ghost->getLastShadow(), 0);
    ghost->setFollowedPosition(&five);
    ghost->tickBuild(0.0f);
    passAt(10.0f);
    EXPECT_EQ(ghost->getLastDrawn(), 0);
    EXPECT_EQ(ghost->getLastShadow(), 0);
    release(ghost);
}

TEST(GhostBoat, ADetachingStuntTurnsTheDriverAboutTheBoxCentreAndRidesAnimated) {
    std::vector<uint8_t> events;
    pushEvent(events, 0.1f, 2);
    for (uint8_t b : {0x22, 0, 0, 0}) events.push_back(b);
    KyGhostBoatEntity::hooks().findStunt = [](uint32_t hash, uint32_t, KyGhostBoatEntity::StuntInfo& out) {
        // The hook answers through its return value whether the stunt exists and fills in the
        // details through `out`. Detaching is what lets the stunt's angles turn the driver apart
        // from the boat.
        out.detach = true;
        return hash == 0x22;
    };
    const float half = 3.14159265f / 2.0f;
    // The ghost stands still at x = 5 with the same angles in both frames, so the angles do not
    // change as it plays and the time chosen below does not matter.
    KyGhostBoatEntity* ghost =
        makeGhost(makeBlob({{0.0f, {5, 0, 0}, 0, {0, 0, half}}, {10.0f, {5, 0, 0}, 0, {0, 0, half}}}, events));
    ghost->driverStaticModelStartDistance = 1.0f;
    ghost->startPlayback(false, false);
    ghost->advance(1.0f);
    ASSERT_TRUE(ghost->isStuntActive());
    // The box is empty (no boat table): its centre is the ghost's origin, so
    // a point one metre ahead of the driver swings a quarter turn about it.
    const KyVector3 p = ghost->getDriverMatrix().transformPoint(KyVector3(0, 1, 0));
    EXPECT_NEAR(ghost->getStuntAngles().z, half, 0.02f) << "as stored";
    // The same turn worked out by hand: rotate the point about the origin, then move it to the
    // ghost's position.
    const KyVector3 expected =
        KyMathUtil::eulerAnglesToMatrix(ghost->getStuntAngles()).transformPoint(KyVector3(0, 1, 0)) + KyVector3(5, 0, 0);
    EXPECT_NEAR(p.x, expected.x, 1e-3f);
    EXPECT_NEAR(p.y, expected.y, 1e-3f);
    // A quarter turn takes the point from straight ahead to one metre sideways. Without the
    // stunt's turn its x would stay at 5.
    EXPECT_GT(std::fabs(p.x - 5.0f), 0.9f) << "turned off the ghost's own axis";
    KyGfxDrawParams params;
    // Twenty metres away, far past the 1 m at which the driver would otherwise change to the
    // static model.
    params.eye = KyVector3(5, 20, 0);
    ghost->draw(params);
    EXPECT_EQ(ghost->getLastDriverDrawn(), 1) << "a stunt keeps the animated driver beyond its start distance";
    release(ghost);
    KyGhostBoatEntity::hooks().findStunt = nullptr;
}
