// The replayed driver: recorded falls start its ragdoll from the ghost's
// pose with the recorded velocities and stop it again, a driver without a
// skeleton skips them and plays on; recorded stunts put their clips on the
// driver skeleton and blend along the chain, in and out, while the turn clip
// gives way; unknown stunts and chains without a start are skipped, and the
// end of the chain (or of playback) takes every clip off.
#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"
#include "KyBoatWorld.h"
#include "KyExpectVecNear.h"
#include "KyFastContainerData.h"
#include "KyGameUtil.h"
#include "KyGfxDrawParams.h"
#include "KyGhostBlob.h"
#include "KyGhostBoatEntity.h"
#include "KyParseJson.h"
#include "KyRagdoll.h"
#include "KyRigidBody.h"
#include "KyScopedComponent.h"
#include "KySkeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Reads a file of the shipped data. A failed read is reported without ending the test, so callers
// that cannot go on assert on what they load from it.
KyJsonContainer replayShipped(const char* path) {
    KyJsonContainer doc;
    EXPECT_TRUE(kyReadJsonFile(std::string(KY_SOURCE_DIR) + "/data/Data/" + path, doc)) << path;
    return doc;
}

// A straight run along +Y at 10 m/s over `seconds`, 15 frames a second.
std::vector<uint8_t> replayBlob(const std::vector<uint8_t>& events, float seconds = 4.0f) {
    KyGhostBlob blob;
    blob.header.boat = "Sample";
    blob.header.position = KyVector3(0, 0, 0.2f);
    // Each time is computed from the index instead of being summed, so errors do not build up. The
    // tolerance keeps the last frame: 4 s gives indices 0 to 60, which is 61 frames.
    for (int i = 0; float(i) / 15.0f <= seconds + 1e-4f; ++i) {
        KyGhostFrame f;
        f.time = float(i) / 15.0f;
        f.position = {0.0f, 10.0f * f.time, 0.2f};
        f.submergedRatio = 0.5f;
        blob.frames.push_back(f);
    }
    for (uint8_t b : events) blob.events.push_back(b);
    KyArray<uint8_t> out;
    blob.write(out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// Appends one event as raw bytes: time, code, then the payload in four-byte values. The codes used
// here are 0 for a fall (two vectors of four floats, 37 bytes in all), 1 for its end, 2 for a
// stunt and 3 for a follow-up (one hash each, 9 bytes), and 4 for the end of the chain. The tests
// append their events in order of time.
void replayEvent(std::vector<uint8_t>& e, float time, uint8_t code, std::vector<float> floats = {},
                 std::vector<uint32_t> words = {}) {
    const auto* t = reinterpret_cast<const uint8_t*>(&time);
    e.insert(e.end(), t, t + 4);
    e.push_back(code);
    for (float f : floats) {
        const auto* p = reinterpret_cast<const uint8_t*>(&f);
        e.insert(e.end(), p, p + 4);
    }
    for (uint32_t w : words) {
        const auto* p = reinterpret_cast<const uint8_t*>(&w);
        e.insert(e.end(), p, p + 4);
    }
}

// The caller holds the new clip's reference and gives it back with removeRef, as TearDown does for
// both clips.
KyAnimation* replayClip(const char* file) {
    const KyJsonContainer doc = replayShipped(file);
    auto* clip = new KyAnimation();
    EXPECT_TRUE(clip->loadSource(doc["KyAnimation"], false)) << file;
    return clip;
}

// Stunts the table hook knows: 0xA (top level) with its follow-up 0xB, and
// 0xC (top level) that is short and fades out; each with its own clip.
struct ReplayStunts {
    // Static because the hook is a plain function and has no fixture to reach. SetUp fills it
    // before installing the hook.
    static inline KyAnimation* clip = nullptr;
    // The parent hash is part of the match: 0 asks for a stunt that starts a chain, so 0xB is
    // found after 0xA but not on its own. The output is filled in before the match is known, so it
    // means something only when true is returned.
    static bool find(uint32_t hash, uint32_t parent, KyGhostBoatEntity::StuntInfo& out) {
        out.animation = clip;
        out.blendInTime = 0.2f;
        out.blendOutTime = 0.1f;
        out.timeFactor = 1.0f;
        out.animationDuration = 10.0f;
        if (hash == 0xA && parent == 0) return true;
        if (hash == 0xB && parent == 0xA) return true;
        if (hash == 0xC && parent == 0) {
            // A length of 1.0 played at twice the speed lasts 0.5 s, so with the blend-out time of
            // 0.1 s the fade starts at 0.4 s.
            out.timeFactor = 2.0f;
            out.animationDuration = 1.0f;  // 0.5 s at its time factor
            return true;
        }
        return false;
    }
};

// A ghost on the physics world and water, its driver the shipped driver
// skeleton with the shipped ragdoll type and turn clip (or none of them).
class GhostDriverReplay : public ::testing::Test {
protected:
    void SetUp() override {
        ragdolls = replayShipped("DBs/RagdollDB.json");
        skeleton = new KySkeleton();
        ASSERT_TRUE(skeleton->loadSource(replayShipped("Models/Driver.json")["KyAnimatedModel"]["Skeleton"]));
        turn = replayClip("Models/DriverTurn.json");
        ReplayStunts::clip = replayClip("Models/StuntSpin.json");
        // The hook belongs to the class, not to one ghost, so it outlives the test unless TearDown
        // clears it again.
        KyGhostBoatEntity::hooks().findStunt = &ReplayStunts::find;
    }
    void TearDown() override {
        // The ghost is released before the hook, clips and skeleton it was given. The pointer is
        // null when the test has already released its ghost.
        if (ghost) {
            ghost->preRelease();
            ghost->removeRef();
        }
        KyGhostBoatEntity::hooks().findStunt = nullptr;
        ReplayStunts::clip->removeRef();
        ReplayStunts::clip = nullptr;
        turn->removeRef();
        skeleton->removeRef();
    }
    // Builds a ghost from the events, loads it and starts playback. The ghost is kept in the
    // fixture for TearDown to release, so a test that calls this twice must first release the old
    // one and clear the pointer, or it would be lost.
    KyGhostBoatEntity& play(const std::vector<uint8_t>& events, bool withSkeleton = true) {
        const std::vector<uint8_t> bytes = replayBlob(events);
        ghost = new KyGhostBoatEntity(bytes.data(), bytes.size());
        if (withSkeleton) ghost->useDriverSkeleton(skeleton, &ragdolls["Default"], turn);
        const KyFastContainerData data(parse("{}"));
        ghost->load(data.getRoot());
        ghost->postLoad();
        ghost->startPlayback(false, false);
        return *ghost;
    }
    // Counts the clips on the driver's pose, the turn clip included, and gives 0 for a driver
    // without a skeleton.
    size_t driverControls() const {
        KyAnimatedSkeleton* pose = ghost->getDriverModels().getSkeleton();
        return pose ? size_t(pose->controls.size()) : 0;
    }

    // Built with the fixture object and destroyed after TearDown, so physics and water are there
    // for the ghost's whole life.
    KyBoatWorld world;
    KyJsonContainer ragdolls;
    KySkeleton* skeleton = nullptr;
    KyAnimation* turn = nullptr;
    KyGhostBoatEntity* ghost = nullptr;
};

// Bullet's scalar can be built as float or double, hence the casts.
KyVector3 replayVec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
}  // namespace

TEST_F(GhostDriverReplay, AFallStartsTheRagdollWithTheRecordedVelocitiesAndAnEndStopsIt) {
    // One case with pure movement and one with pure spin, so a mistake in either part shows by
    // itself.
    const struct {
        KyVector3 linear, angular;
    } cases[] = {{{1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "linear " << c.linear.x << " angular " << c.angular.z);
        std::vector<uint8_t> events;
        // Each velocity takes four floats, of which the fourth is padding and stays zero.
        replayEvent(events, 1.0f, 0, {c.linear.x, c.linear.y, c.linear.z, 0, c.angular.x, c.angular.y, c.angular.z, 0});
        replayEvent(events, 2.0f, 1);
        KyGhostBoatEntity& g = play(events);
        ASSERT_TRUE(g.hasRagdoll());
        // The clock goes to 0.9 s, just ahead of the fall at 1.0 s, then to 1.1 s, just past it,
        // where the run has reached y = 11.
        g.advance(0.9f);
        EXPECT_FALSE(g.isRagdollActive());
        g.advance(0.2f);
        ASSERT_TRUE(g.isRagdollActive());
        const KyRagdoll& ragdoll = g.getRagdoll();
        ASSERT_GT(ragdoll.getBodyCount(), 1);
        const KyVector3 p0 = ragdoll.getBody(0).worldMatrix.getTranslation();
        EXPECT_NEAR(p0.y, 11.0f - 0.5f, 0.05f) << "placed from the ghost's pose 11 m along the run";
        for (int i = 0; i < ragdoll.getBodyCount(); ++i) {
            const KyRigidBody& body = *ragdoll.getBody(i).rigidBody;
            const KyVector3 offset = ragdoll.getBody(i).worldMatrix.getTranslation() - p0;
            SCOPED_TRACE(testing::Message() << "body " << i);
            // The bodies start as one rigid whole turning about the first body: each has the
            // linear velocity plus the spin crossed with its offset. With a spin of 1 about z, a
            // body 0.2 m along x moves at 0.2 m/s along y.
            expectVecNear(replayVec(body.getLinearVelocity()), c.linear + cross(c.angular, offset), 1e-4f);
            expectVecNear(replayVec(body.getAngularVelocity()), c.angular, 1e-4f);
        }
        // Posed from the ragdoll and drawn animated however far the eye is.
        g.driverStaticModelStartDistance = 1.0f;
        g.tickBuild(1.0f / 30.0f);
        KyGfxDrawParams params;
        // About 30 m away, far beyond the start distance of 1 m, so without the ragdoll the far
        // model would be drawn. The last check, after the fall's end at 2.0 s, shows just that
        // from the same eye.
        params.eye = g.getPosition() + KyVector3(0, -30, 5);
        g.draw(params);
        EXPECT_EQ(g.getLastDriverDrawn(), 1);
        g.advance(1.0f);
        EXPECT_FALSE(g.isRagdollActive());
        g.draw(params);
        EXPECT_EQ(g.getLastDriverDrawn(), 2) << "back on the boat: the far model again";
        // Released inside the loop so that the next case can call play again, and cleared so that
        // TearDown does not release it twice.
        ghost->preRelease();
        ghost->removeRef();
        ghost = nullptr;
    }
}

TEST_F(GhostDriverReplay, WithoutASkeletonFallsAreSkippedAndPlaybackGoesOn) {
    std::vector<uint8_t> events;
    replayEvent(events, 0.5f, 0, {0, 0, 5, 0, 1, 0, 0, 0});
    replayEvent(events, 1.0f, 2, {}, {0xA});
    replayEvent(events, 1.5f, 1);
    KyGhostBoatEntity& g = play(events, false);
    EXPECT_FALSE(g.hasRagdoll());
    EXPECT_EQ(g.getRagdoll().getBodyCount(), 0);
    g.advance(0.6f);
    EXPECT_FALSE(g.isRagdollActive());
    g.advance(0.6f);
    // This also shows that the skipped fall's 32 bytes of payload are still stepped over: the
    // stunt event behind them would be misread otherwise.
    EXPECT_EQ(g.getCurrentStunt(), 0xAu) << "the events after the fall still play";
    g.advance(0.6f);
    g.tickBuild(1.0f / 30.0f);
    EXPECT_TRUE(g.isPlaying());
    // Three steps of 0.6 s make 1.8 s, which at 10 m/s is 18 m.
    EXPECT_NEAR(g.getPosition().y, 18.0f, 0.1f);

    // A ragdoll type whose bones the skeleton lacks builds nothing either.
    ghost->preRelease();
    ghost->removeRef();
    ghost = nullptr;
    KyGhostBoatEntity& other = play(events);
    const KyJsonContainer misfit = parse(R"({"Bodies": [{"Name": "Tail", "Bone": "Tail", "Radius": 0.1, "Mass": 1}]})");
    // The skeleton is set a second time on a ghost already playing, and this ragdoll type takes
    // the place of the shipped one that play gave it. Its one body hangs on a bone the driver does
    // not have.
    other.useDriverSkeleton(skeleton, &misfit);
    EXPECT_FALSE(other.hasRagdoll());
    // Past the fall at 0.5 s, which is now skipped as it is for a driver with no skeleton.
    other.advance(0.6f);
    EXPECT_FALSE(other.isRagdollActive());
    EXPECT_TRUE(other.isPlaying());
}

TEST_F(GhostDriverReplay, UnknownStuntsAndChainsWithoutAStartAreSkippedAndTheEndClearsEveryClip) {
    std::vector<uint8_t> events;
    replayEvent(events, 0.1f, 3, {}, {0xB});   // a follow-up with no stunt playing
    replayEvent(events, 0.2f, 2, {}, {0x77});  // names no stunt
    replayEvent(events, 0.4f, 2, {}, {0xA});
    replayEvent(events, 0.6f, 3, {}, {0x77});  // no follow-up of 0xA
    replayEvent(events, 0.8f, 3, {}, {0xB});
    replayEvent(events, 1.2f, 4);
    replayEvent(events, 1.4f, 2, {}, {0xA});
    KyGhostBoatEntity& g = play(events);
    // The count with no stunt playing, against which the clips put on and taken off below are
    // measured.
    const size_t idle = driverControls();
    EXPECT_EQ(idle, 1u) << "the turn clip";
    // At 0.3 s both early events are behind: a follow-up with nothing to follow and a hash the
    // table does not know. Neither may start a chain.
    g.advance(0.3f);
    EXPECT_FALSE(g.isStuntActive());
    EXPECT_TRUE(g.getPlayingStunts().empty());
    g.advance(0.2f);
    ASSERT_EQ(g.getPlayingStunts().size(), 1u);
    EXPECT_EQ(g.getCurrentStunt(), 0xAu);
    const KyAnimationControl* first = g.getPlayingStunts().front().control;
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->looping);
    EXPECT_FLOAT_EQ(first->timeFactor, 1.0f);
    EXPECT_EQ(driverControls(), idle + 1);
    // At 0.7 s the unknown follow-up has been met. It must leave 0xA playing rather than end the
    // chain or replace it.
    g.advance(0.2f);
    EXPECT_EQ(g.getPlayingStunts().size(), 1u);
    EXPECT_EQ(g.getCurrentStunt(), 0xAu);
    g.advance(0.2f);
    // The first stunt stays in the list beside its follow-up, since it is still needed while the
    // second blends in over it.
    ASSERT_EQ(g.getPlayingStunts().size(), 2u);
    EXPECT_EQ(g.getCurrentStunt(), 0xBu);
    EXPECT_EQ(driverControls(), idle + 2);
    EXPECT_NEAR(g.getPlayingStunts().back().control->localTime, g.getPlayingStunts().back().startTime, 1e-6f)
        << "a chained clip starts at the stunt clock";
    // At 1.3 s, past the end event, both clips come off together and only the turn clip is left.
    g.advance(0.4f);
    EXPECT_FALSE(g.isStuntActive());
    EXPECT_TRUE(g.getPlayingStunts().empty());
    EXPECT_EQ(driverControls(), idle);
    // At 1.6 s a new 0xA is playing with no end event after it, so stopping playback has to do the
    // clearing itself.
    g.advance(0.3f);
    EXPECT_EQ(driverControls(), idle + 1);
    g.stopPlayback();
    EXPECT_TRUE(g.getPlayingStunts().empty());
    EXPECT_EQ(driverControls(), idle) << "stopping takes the clips off";
}

TEST_F(GhostDriverReplay, AChainBlendsTheSecondStuntInOverTheFirst) {
    std::vector<uint8_t> events;
    replayEvent(events, 0.1f, 2, {}, {0xA});
    replayEvent(events, 0.6f, 3, {}, {0xB});
    KyGhostBoatEntity& g = play(events);
    const float dt = 0.02f;
    int rising = 0;
    // Sixty steps of 0.02 s cover 1.2 s: the wait before the first stunt, its blend in, the
    // follow-up at 0.6 s and its whole blend, with some time left over.
    for (int i = 0; i < 60; ++i) {
        g.advance(dt);
        const auto& chain = g.getPlayingStunts();
        if (chain.empty()) {
            EXPECT_FLOAT_EQ(g.getStuntBlend(), 0.0f);
            EXPECT_FLOAT_EQ(g.getDriverModels().getTurnControl()->weight, 1.0f) << "no stunt: all turn";
            continue;
        }
        // The clock the blend used is the one before this advance's step.
        const float clock = g.getStuntClock() - dt;
        // The share of the whole chain against the turn clip, rising over the blend-in time of 0.2
        // s: at a clock of 0.1 it is 0.5, and the turn clip keeps the other half.
        const float f = std::min(clock / 0.2f, 1.0f);
        EXPECT_NEAR(g.getStuntBlend(), f, 1e-4f) << clock;
        EXPECT_NEAR(g.getDriverModels().getTurnControl()->weight, 1.0f - f, 1e-4f) << clock;
        if (chain.size() == 1) {
            EXPECT_NEAR(chain[0].weight, f, 1e-4f) << clock;
            EXPECT_NEAR(chain[0].control->weight, f, 1e-4f) << clock;
            continue;
        }
        // The second stunt's share within the chain, counted from its own start. If it started at
        // 0.5, a clock of 0.6 gives s = 0.5, and with f at 1 both stunts weigh 0.5. The two
        // weights add up to f, so together with the turn clip the total stays 1.
        const float s = std::clamp((clock - chain[1].startTime) / 0.2f, 0.0f, 1.0f);
        if (s > 0.0f && s < 1.0f) ++rising;
        EXPECT_NEAR(chain[0].weight, (1.0f - s) * f, 1e-4f) << clock;
        EXPECT_NEAR(chain[1].weight, s * f, 1e-4f) << clock;
        EXPECT_NEAR(chain[1].control->weight, s * f, 1e-4f) << clock;
    }
    ASSERT_EQ(g.getPlayingStunts().size(), 2u);
    EXPECT_FLOAT_EQ(g.getPlayingStunts()[0].weight, 0.0f) << "blended out entirely";
    EXPECT_FLOAT_EQ(g.getPlayingStunts()[1].weight, 1.0f);
    // 0.2 s at 0.02 s a step is ten steps. Asking for eight leaves room for those that land on an
    // end of the ramp, and proves that the blend was gradual and not a jump.
    EXPECT_GE(rising, 8) << "the second rose over 0.2 s";
}

TEST_F(GhostDriverReplay, TheNewestFadesOverItsBlendOutTimeBeforeTheChainEnds) {
    std::vector<uint8_t> events;
    replayEvent(events, 0.1f, 2, {}, {0xC});  // 0.5 s long, fading over its last 0.1 s
    KyGhostBoatEntity& g = play(events);
    const float dt = 0.025f;
    int fading = 0;
    for (int i = 0; i < 40; ++i) {
        g.advance(dt);
        if (g.getPlayingStunts().empty()) continue;
        const float clock = g.getStuntClock() - dt;
        float f = std::min(clock / 0.2f, 1.0f);
        if (clock > 0.4f) {
            // Replaces the blend-in share, which has been at 1 since 0.2 s. At a clock of 0.45 the
            // result is (0.5 - 0.45) / 0.1 = 0.5, and from 0.5 s on it is held at 0.
            f = std::clamp((0.5f - clock) / 0.1f, 0.0f, 1.0f);
            if (f > 0.0f && f < 1.0f) ++fading;
        }
        EXPECT_NEAR(g.getPlayingStunts().back().weight, f, 1e-4f) << clock;
        EXPECT_NEAR(g.getDriverModels().getTurnControl()->weight, 1.0f - f, 1e-4f) << clock;
    }
    // The fade lasts 0.1 s, or four steps of 0.025 s, so at least three of them must fall strictly
    // between full and nothing.
    EXPECT_GE(fading, 3);
    // No end event was recorded, so the finished stunt is still listed, with no weight left, and
    // the turn clip has the pose to itself.
    EXPECT_FLOAT_EQ(g.getPlayingStunts().back().weight, 0.0f) << "past its length";
    EXPECT_FLOAT_EQ(g.getDriverModels().getTurnControl()->weight, 1.0f);
}

// Big-head mode reaches the recorded driver too, upright and thrown off.
TEST_F(GhostDriverReplay, BigHeadModeGrowsTheReplayedDriversHead) {
    // Lives only for this test, so the big-head setting goes away with it.
    KyScopedComponent<KyGameUtil> util;
    util.create();
    const int32_t neck = skeleton->getBoneIndex("Neck");
    ASSERT_GE(neck, 0) << "the shipped driver's head bone";
    std::vector<uint8_t> events;
    replayEvent(events, 1.0f, 0, {0, 0, 0, 0, 0, 0, 0, 0});
    KyGhostBoatEntity& g = play(events);
    // The matrices are rebuilt by the tick, so each reading ticks first. A rotation leaves a row's
    // length at 1, so the length of the neck's first row is its scale alone.
    auto drawnScale = [&] {
        g.tickBuild(1.0f / 30.0f);
        const KyAnimatedModelInstance& model = g.getDriverModels().getAnimatedModel();
        return model.getSkinningMatrices(model.drawIndex)[neck].getRow(0).length();
    };
    g.advance(0.5f);
    EXPECT_NEAR(drawnScale(), 1.0f, 1e-3f);
    util->setBigHead(true);
    EXPECT_NEAR(drawnScale(), 3.0f, 1e-3f);
    // At 1.1 s the driver has fallen and is posed by the ragdoll instead of the clips, and the
    // head must keep its size of 3 along that path too.
    g.advance(0.6f);
    ASSERT_TRUE(g.isRagdollActive());
    EXPECT_NEAR(drawnScale(), 3.0f, 1e-3f) << "posed from the ragdoll";
}
