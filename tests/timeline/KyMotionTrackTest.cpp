// Motion tracks write their transform layer: linear, eased and splined
// positions, slerped and unwrapped rotations, orbit, attach, look-at and
// flight; keys at equal times never put a NaN or an infinity there.
#include "KyExpectVecNear.h"
#include "KyMathUtil.h"
#include "KyTimelinePositionTrack.h"
#include "KyTimelineRotFlightTrack.h"
#include "KyTimelineTransformLayer.h"

#include "KyTimelineTestSupport.h"

#include <string>

namespace {
// Radians per degree. The keys give their angles in degrees, while the layer reports its rotation
// in radians.
constexpr float kDeg = 0.017453292f;

// The settings stand directly before the "Keys" member, so they must be empty or end with a comma.
std::string positionLayer(const char* name, const char* settings, const char* keys) {
    return std::string(R"({"LayerType": "KyTimelineTransformLayer", "Name": ")") + name +
           R"(", "Tracks": [{"TrackType": "KyTimelinePositionTrack", )" + settings + R"( "Keys": [)" + keys + "]}]}";
}

std::string timelineOf(const std::string& layers) { return R"({"Layers": [)" + layers + "]}"; }

// Holds one timeline for tests that need only one. Tests that go through several cases make a
// fresh timeline for each and use only the registered types from here, so that no position is
// carried over from the case before.
class KyMotionTracks : public ::testing::Test {
protected:
    // Returns the first layer without starting the timeline. Tests with several layers ignore the
    // result and fetch each layer by its index.
    KyTimelineTransformLayer* load(const std::string& json) {
        data = loadTimeline(timeline, json.c_str());
        return layerAs<KyTimelineTransformLayer>(timeline, 0);
    }
    // Declared first, so the types are registered before the timeline is made and outlive it.
    KyTimelineTestFactory types;
    KyTimeline timeline;
    std::unique_ptr<KyFastContainerData> data;
};

// Ten units in two seconds, a mean speed of 5. Axes that a key leaves out are zero.
constexpr const char* kTwoKeys = R"({"KeyType": "KyTimelinePositionKey", "Time": 0.0},
    {"KeyType": "KyTimelinePositionKey", "Time": 2.0, "Pos X": 10.0})";
}  // namespace

TEST_F(KyMotionTracks, LinearKeysMoveAtConstantSpeedAndEasedKeysPeakInTheMiddle) {
    struct Case {
        const char* settings;
        float speedAtOne;
    };
    // Easing is on unless it is switched off. The eased speed is the steepest slope of a half
    // cosine: pi/2 times the mean of 5, about 7.85, reached halfway.
    const Case cases[] = {{R"("Ease In": false, "Ease Out": false,)", 5.0f},
                          {"", 5.0f * 3.1415927f / 2.0f}};
    for (const Case& c : cases) {
        KyTimeline fresh;
        auto json = loadTimeline(fresh, timelineOf(positionLayer("L", c.settings, kTwoKeys)).c_str());
        auto* layer = layerAs<KyTimelineTransformLayer>(fresh, 0);
        fresh.start();
        fresh.advance(1.0f);
        // Easing is symmetric, so both cases are at the same place at half time and only the speed
        // tells them apart.
        expectVecNear(layer->getPosition(), {5.0f, 0.0f, 0.0f}, 1e-4f);
        expectVecNear(layer->getLinearVelocity(), {c.speedAtOne, 0.0f, 0.0f}, 1e-3f);
        fresh.advance(3.0f);  // held after the last key, at rest
        expectVecNear(layer->getPosition(), {10.0f, 0.0f, 0.0f}, 0.0f);
        EXPECT_EQ(layer->getLinearVelocity(), KyVector3());
    }
}

TEST_F(KyMotionTracks, SustainOffWritesNothingOutsideTheKeys) {
    auto* layer = load(timelineOf(positionLayer("L", R"("Pre Sustain": false, "Post Sustain": false,)",
                                                R"({"KeyType": "KyTimelinePositionKey", "Time": 1.0, "Pos X": 3.0},
                                                   {"KeyType": "KyTimelinePositionKey", "Time": 2.0, "Pos X": 4.0})")));
    // Time 0 lies before the first key at 1 s, so with pre-sustain off the layer must keep its
    // default position.
    timeline.start();
    EXPECT_EQ(layer->getPosition(), KyVector3());
    // advance takes an absolute time, so this jumps past the last key without having been between
    // the keys. The order matters: a visit to 1.5 first would leave a position behind, and zero
    // would no longer show that nothing was written here.
    timeline.advance(2.5f);
    EXPECT_EQ(layer->getPosition(), KyVector3());
    // Going back between the keys shows that the track does write there, so the zeros above are
    // not those of a dead track.
    timeline.advance(1.5f);
    EXPECT_GT(layer->getPosition().x, 3.0f);
}

TEST_F(KyMotionTracks, BasisSplineNeedsFourKeysAndPassesThroughEach) {
    const char* three = R"({"KeyType": "KyTimelinePositionKey", "Time": 0.0},
        {"KeyType": "KyTimelinePositionKey", "Time": 1.0, "Pos Y": 5.0},
        {"KeyType": "KyTimelinePositionKey", "Time": 2.0, "Pos X": 10.0})";
    auto* layer = load(timelineOf(positionLayer("L", R"("Curve Type": "Basis Spline",)", three)));
    timeline.start();
    timeline.advance(1.5f);
    EXPECT_EQ(layer->getPosition(), KyVector3());  // inside the range: nothing
    // Holding the last key needs no spline, so three keys still give the end position once time is
    // past them.
    timeline.advance(2.5f);
    EXPECT_EQ(layer->getPosition(), KyVector3(10.0f, 0.0f, 0.0f));

    KyTimeline four;
    // The fourth key returns to the origin at 3 s, and with it the curve can be built from the
    // same first three keys.
    const std::string keys = std::string(three) + R"(, {"KeyType": "KyTimelinePositionKey", "Time": 3.0})";
    auto json = loadTimeline(four, timelineOf(positionLayer("L", R"("Curve Type": "Basis Spline",)", keys.c_str())).c_str());
    auto* path = layerAs<KyTimelineTransformLayer>(four, 0);
    four.start();
    four.advance(1.0f);
    // At the second key's time the path must be on that key. A curve that only leans towards its
    // control points would stay below 5.
    expectVecNear(path->getPosition(), {0.0f, 5.0f, 0.0f}, 1e-4f);
    four.advance(0.001f);
    EXPECT_LT(path->getLinearVelocity().length(), 0.1f);  // eased in: starts at rest
}

TEST_F(KyMotionTracks, KeysAtEqualTimesGiveTheLaterValueAndNoInfinities) {
    // Two pairs share a time, one in the middle and one at the end. The interval inside a pair has
    // zero length, so dividing by it would give an infinity or a NaN.
    const char* keys = R"({"KeyType": "KyTimelinePositionKey", "Time": 0.0},
        {"KeyType": "KyTimelinePositionKey", "Time": 1.0, "Pos X": 1.0},
        {"KeyType": "KyTimelinePositionKey", "Time": 1.0, "Pos X": 2.0},
        {"KeyType": "KyTimelinePositionKey", "Time": 2.0, "Pos X": 3.0},
        {"KeyType": "KyTimelinePositionKey", "Time": 2.0, "Pos X": 4.0})";
    for (const char* curve : {"Linear", "Cubic Spline", "Basis Spline"}) {
        // A position left over from the curve before could hide a track that writes nothing, so
        // each curve gets its own timeline.
        KyTimeline fresh;
        const std::string settings = std::string(R"("Curve Type": ")") + curve + R"(",)";
        auto json = loadTimeline(fresh, timelineOf(positionLayer("L", settings.c_str(), keys)).c_str());
        auto* layer = layerAs<KyTimelineTransformLayer>(fresh, 0);
        fresh.start();
        // The sweep runs past the last key as well. Its steps add up rounding errors and may miss
        // the shared times themselves, so those are checked separately below.
        for (float t = 0.0f; t <= 2.5f; t += 0.05f) {
            fresh.advance(t);
            ASSERT_TRUE(finite(layer->getPosition()) && finite(layer->getLinearVelocity())) << curve << " at " << t;
        }
        // Just past the shared time the later key holds (the cubic spline
        // merges the pair into it).
        fresh.advance(1.02f);
        // The pair has x 1 and x 2. A track still on the earlier key would be near 1 here, while
        // 1.9 leaves the splines a little room round 2.
        EXPECT_GT(layer->getPosition().x, 1.9f) << curve;
        fresh.advance(2.0f);
        // Of the last pair the later key wins too: 4 and not 3.
        EXPECT_NEAR(layer->getPosition().x, 4.0f, 1e-4f) << curve;
    }
}

TEST_F(KyMotionTracks, CubicEulerTurnsTheShortWayRound) {
    auto* layer = load(R"({"Layers": [{"LayerType": "KyTimelineTransformLayer", "Tracks": [
        {"TrackType": "KyTimelineRotationTrack", "Curve Type": "Cubic Euler", "Keys": [
          {"KeyType": "KyTimelineRotationKey", "Time": 0.0, "Rot Z": 170.0},
          {"KeyType": "KyTimelineRotationKey", "Time": 1.0, "Rot Z": -170.0}]}]}]})");
    timeline.start();
    float lowest = 1e9f, highest = -1e9f;
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
        timeline.advance(t);
        lowest = std::min(lowest, layer->getRotation().z);
        highest = std::max(highest, layer->getRotation().z);
    }
    // The short way from 170 to -170 degrees is 20 degrees through 180, so the second key is taken
    // as 190. The reported angle may therefore exceed 180 degrees, and code that reads it must not
    // expect it to be wrapped.
    EXPECT_GE(lowest, 170.0f * kDeg - 1e-4f);
    EXPECT_LE(highest, 190.0f * kDeg + 1e-4f);
    timeline.advance(0.5f);
    // Halfway between 170 and the unwrapped 190. The plain mean of 170 and -170 would be 0, which
    // is the long way round.
    EXPECT_NEAR(layer->getRotation().z, 180.0f * kDeg, 1e-3f);
}

TEST_F(KyMotionTracks, SlerpInterpolatesBetweenKeyRotations) {
    auto* layer = load(R"({"Layers": [{"LayerType": "KyTimelineTransformLayer", "Tracks": [
        {"TrackType": "KyTimelineRotationTrack", "Ease In": false, "Ease Out": false, "Keys": [
          {"KeyType": "KyTimelineRotationKey", "Time": 0.0},
          {"KeyType": "KyTimelineRotationKey", "Time": 1.0, "Rot Z": 90.0}]}]}]})");
    timeline.start();
    timeline.advance(0.5f);
    // The rotations are compared as matrices because different Euler angles can describe the same
    // rotation. Half of the 90 degree turn is 45, since easing is off.
    const KyMatrix expected = KyMathUtil::eulerAnglesToMatrix({0.0f, 0.0f, 45.0f * kDeg});
    const KyMatrix got = KyMathUtil::eulerAnglesToMatrix(layer->getRotation());
    expectVecNear(got.getRow(1), expected.getRow(1), 1e-4f);
    // The slerp path sets only the rotation, so the angular velocity stays at zero even while the
    // layer turns.
    EXPECT_EQ(layer->getAngularVelocity(), KyVector3());
}

TEST_F(KyMotionTracks, OrbitPlacesTheLayerRoundItsFocus) {
    // Focus stands still at (1, 2, 3), Cam circles it at distance 10, and Lost names a layer that
    // does not exist.
    load(R"({"Layers": [
      {"LayerType": "KyTimelineTransformLayer", "Name": "Focus", "Tracks": [{"TrackType": "KyTimelinePositionTrack",
        "Keys": [{"KeyType": "KyTimelinePositionKey", "Time": 0.0, "Pos X": 1.0, "Pos Y": 2.0, "Pos Z": 3.0}]}]},
      {"LayerType": "KyTimelineTransformLayer", "Name": "Cam", "Tracks": [{"TrackType": "KyTimelineOrbitTrack",
        "Focus Layer": "Focus", "Keys": [{"KeyType": "KyTimelineOrbitKey", "Time": 0.0, "Distance": 10.0,
                                          "Yaw": 0.0, "Pitch": 90.0}]}]},
      {"LayerType": "KyTimelineTransformLayer", "Name": "Lost", "Tracks": [{"TrackType": "KyTimelineOrbitTrack",
        "Focus Layer": "Nobody", "Keys": [{"KeyType": "KyTimelineOrbitKey", "Time": 0.0}]}]}]})");
    timeline.start();
    timeline.advance(1.0f);
    // With yaw 0 and pitch 90 the whole distance lies along +X, so the camera is at 1 + 10 = 11
    // while y and z stay those of the focus.
    expectVecNear(layerAs<KyTimelineTransformLayer>(timeline, 1)->getPosition(), {11.0f, 2.0f, 3.0f}, 1e-4f);
    // A focus name that is not found leaves the layer where it was, with no orbit round the origin
    // in its place.
    EXPECT_EQ(layerAs<KyTimelineTransformLayer>(timeline, 2)->getPosition(), KyVector3());
}

TEST_F(KyMotionTracks, AttachAndLookAtFollowTheirTarget) {
    // Rider attaches only at 1 s, to a bone that the target does not have, while Watcher looks at
    // the target from time 0 on.
    load(R"({"Layers": [
      {"LayerType": "KyTimelineTransformLayer", "Name": "Target", "Tracks": [{"TrackType": "KyTimelinePositionTrack",
        "Keys": [{"KeyType": "KyTimelinePositionKey", "Time": 0.0, "Pos X": 5.0}]}]},
      {"LayerType": "KyTimelineTransformLayer", "Name": "Rider", "Tracks": [{"TrackType": "KyTimelineAttachTrack",
        "Keys": [{"KeyType": "KyTimelineAttachToKey", "Time": 1.0, "Target": "Target", "Bone": "Unknown",
                  "Rel Pos Z": 2.0}]}]},
      {"LayerType": "KyTimelineTransformLayer", "Name": "Watcher", "Tracks": [{"TrackType": "KyTimelineRotLookAtTrack",
        "Keys": [{"KeyType": "KyTimelineSetLookAtTargetKey", "Time": 0.0, "Target": "Target"}]}]}]})");
    auto* rider = layerAs<KyTimelineTransformLayer>(timeline, 1);
    auto* watcher = layerAs<KyTimelineTransformLayer>(timeline, 2);
    timeline.start();
    EXPECT_EQ(rider->getPosition(), KyVector3());  // before its key
    timeline.advance(1.0f);
    // The unknown bone falls back to the target layer itself, so the rider is at the target's x of
    // 5 plus its own relative z of 2. The key already works at exactly its own time.
    expectVecNear(rider->getPosition(), {5.0f, 0.0f, 2.0f}, 1e-5f);
    // The watcher at the origin looks along +X: its frame's Y axis.
    expectVecNear(KyMathUtil::eulerAnglesToMatrix(watcher->getRotation()).getRow(1), {1.0f, 0.0f, 0.0f}, 1e-4f);
}

TEST_F(KyMotionTracks, FlightFacesTheDirectionOfTravel) {
    // The position track moves the layer along +X and the flight track has to turn it that way.
    // The flight key gives no angles, so the heading can only come from the motion.
    auto* layer = load(R"({"Layers": [{"LayerType": "KyTimelineTransformLayer", "Tracks": [
        {"TrackType": "KyTimelinePositionTrack", "Ease In": false, "Ease Out": false, "Keys": [
          {"KeyType": "KyTimelinePositionKey", "Time": 0.0},
          {"KeyType": "KyTimelinePositionKey", "Time": 2.0, "Pos X": 10.0}]},
        {"TrackType": "KyTimelineRotFlightTrack", "Keys": [{"KeyType": "KyTimelineRotationKey", "Time": 0.0}]}]}]})");
    timeline.start();
    timeline.advance(1.0f);
    // Row 1 is the Y axis of the layer's frame, the axis that points forward here as it does for
    // look-at.
    expectVecNear(KyMathUtil::eulerAnglesToMatrix(layer->getRotation()).getRow(1), {1.0f, 0.0f, 0.0f}, 1e-4f);
    // The index follows the order of the tracks in the JSON, and the cast does not check it.
    const auto* flight = static_cast<const KyTimelineRotFlightTrack*>(layer->getTracks()[1]);
    EXPECT_GT(flight->getFlightDirection().x, 0.0f);
}
