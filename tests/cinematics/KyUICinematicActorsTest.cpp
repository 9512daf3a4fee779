// The game's UI cinematic actors: when a box track is active and which boxes
// an outline draws (at most 32), the image's flips and clock-driven spin, and
// the text id chosen for the control method.
#include "KyFastContainerData.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyTimeline.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyTypeRegistry.h"
#include "KyUICinematicBoxOutlineActor.h"
#include "KyUICinematicBoxRectKey.h"
#include "KyUICinematicBoxRectTrack.h"
#include "KyUICinematicImageActor.h"
#include "KyUICinematicTextActor.h"
#include "KyCinematicsRegistration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {
// Fixture for tests that play a timeline built from JSON text. SetUp fills the type factory before
// a test calls load, because the JSON names its layer, track and key classes as strings. The
// parsed data and the factory are members, so they still exist when TearDown stops and releases
// the timeline.
class KyUICinematicGameActors : public ::testing::Test {
protected:
    void SetUp() override {
        KyTypeRegistry registry;
        registerTimelineTypes(registry);
        registerCinematicsTypes(registry);
        factory.create()->init();
        factory.get()->registerAll(registry);
    }
    void TearDown() override {
        // Stays null if a test ends before calling load, hence the check.
        if (timeline) {
            timeline->stop();
            timeline->removeRef();
        }
    }
    // Wraps the given layer objects in a 5 second timeline, loads it and leaves it stopped, so the
    // test calls start itself. Call it once per test, because TearDown releases just the timeline
    // held last.
    KyTimeline& load(const std::string& layers) {
        data = std::make_unique<KyFastContainerData>(parse((R"({"Total Time": 5.0, "Layers": [)" + layers + "]}").c_str()));
        timeline = new KyTimeline();
        timeline->load(data->getRoot());
        return *timeline;
    }
    // A "Box Rect" track with keys at these times, each key's rectangle
    // (t, t, 10, 10).
    static std::string boxTrack(std::initializer_list<float> times, const char* extra = "") {
        std::string keys;
        for (float t : times) {
            if (!keys.empty()) keys += ",";
            const std::string v = std::to_string(t);
            keys += R"({"KeyType": "KyUICinematicBoxRectKey", "Time": )" + v + R"(, "Rect": {"X": )" + v +
                    R"(, "Y": )" + v + R"(, "W": 10, "H": 10}})";
        }
        // The extra text is spliced in directly after the track type, so it must be empty or begin
        // with a comma, as in the eased track below.
        return std::string(R"({"TrackType": "KyUICinematicBoxRectTrack")") + extra + R"(, "Keys": [)" + keys + "]}";
    }

    KyScopedComponent<KyTimelineFactory> factory;
    std::unique_ptr<KyFastContainerData> data;
    KyTimeline* timeline = nullptr;
};
}  // namespace

TEST_F(KyUICinematicGameActors, ABoxTrackIsActiveFromItsFirstKeyToItsLastOnly) {
    KyTimeline& t = load(R"({"LayerType": "KyUICinematicBoxOutlineActor", "Tracks": [)" + boxTrack({1.0f, 3.0f}) +
                         "," + boxTrack({2.0f}) + "," + boxTrack({1.0f, 3.0f}, R"(, "Ease In": true, "Ease Out": true)") +
                         "]}");
    // The time passed to advance is a position on the timeline and not a step, which is why the
    // cases below can go back from 3.5 to 1.0.
    t.start();
    const auto& tracks = t.getLayers()[0]->getTracks();
    // Tracks keep their JSON order, and the casts depend on it: two keys, a single key, then the
    // eased pair.
    auto* two = static_cast<KyUICinematicBoxRectTrack*>(tracks[0]);
    auto* one = static_cast<KyUICinematicBoxRectTrack*>(tracks[1]);
    auto* eased = static_cast<KyUICinematicBoxRectTrack*>(tracks[2]);
    struct Case {
        float time;
        bool active;
        float x;  // the rectangle's x while active
    };
    // Both end keys count as active. Each key's x equals its time, so linear blending gives x =
    // time, for example 2.0 half-way between the keys at 1 and 3. The last case returns to 1.0
    // after the track has ended, so going inactive must not be permanent.
    const Case cases[] = {{0.5f, false, 0}, {1.0f, true, 1.0f}, {2.0f, true, 2.0f}, {3.0f, true, 3.0f},
                          {3.5f, false, 0}, {1.0f, true, 1.0f}};
    for (const Case& c : cases) {
        t.advance(c.time);
        EXPECT_EQ(two->isActive(), c.active) << c.time;
        if (c.active) EXPECT_FLOAT_EQ(two->getRect().x, c.x) << c.time;
        EXPECT_FALSE(one->isActive()) << "one key never activates, at " << c.time;
    }
    t.advance(1.5f);  // a quarter of the span: the S-curve is slower than linear there
    EXPECT_TRUE(eased->isActive());
    // The keys span 1 to 3, so 1.5 is a fraction of 0.25. The curve turns that into (1 - cos(pi /
    // 4)) / 2 = 0.146, giving x = 1.293 where linear blending would give 1.5.
    EXPECT_NEAR(eased->getRect().x, 1.0f + 2.0f * (1.0f - std::cos(3.14159265f * 0.25f)) * 0.5f, 1e-4f);
    t.stop();
    t.start();
    t.advance(0.0f);
    EXPECT_FALSE(two->isActive()) << "a new start resets the track";
}

TEST_F(KyUICinematicGameActors, AnOutlineCollectsAtMost32ActiveNonEmptyBoxes) {
    std::string tracks;
    // Each of these 40 tracks is half-way through at 0.5, so each yields the rectangle (0.5, 0.5,
    // 10, 10).
    for (int i = 0; i < 40; ++i) tracks += (i ? "," : "") + boxTrack({0.0f, 1.0f});
    tracks += "," + boxTrack({2.0f, 3.0f});  // not active at 0.5
    KyTimeline& t = load(R"({"LayerType": "KyUICinematicBoxOutlineActor", "Tracks": [)" + tracks + "]}");
    t.start();
    t.advance(0.5f);
    auto* outline = static_cast<KyUICinematicBoxOutlineActor*>(t.getLayers()[0]);
    KyUIDrawParams p;
    p.authoringWidth = 100.0f;
    p.authoringHeight = 50.0f;
    // Holds exactly the maximum number of boxes, so collectBoxes must stop there even with more
    // tracks active.
    KyRect boxes[KyUICinematicBoxOutlineActor::kMaxBoxes];
    EXPECT_EQ(outline->collectBoxes(p, boxes), 32) << "the first 32 of 40 active boxes, the rest left out";
    // Index 31 is the last slot, so this also shows that the array is filled to its end. Positions
    // and sizes become fractions of the authoring frame: x is 0.5 / 100 = 0.005 and the height 10
    // / 50 = 0.2.
    EXPECT_FLOAT_EQ(boxes[31].x, 0.005f);  // (0.5, 0.5, 10, 10) in a 100 x 50 frame
    EXPECT_FLOAT_EQ(boxes[31].height, 0.2f);
    p.scaleX = 0.0f;  // every box empty now
    EXPECT_EQ(outline->collectBoxes(p, boxes), 0);
}

TEST(KyUICinematicImage, FlipsMirrorTheSourceAndTheSpinRunsOnTheClock) {
    KyUICinematicImageActor image;
    struct Flip {
        bool x, y;
        KyRect source;
    };
    // A flip starts the source at the opposite edge and negates its size, so the same 0 to 1 range
    // is read backwards.
    const Flip flips[] = {{false, false, {0, 0, 1, 1}}, {true, false, {1, 0, -1, 1}},
                          {false, true, {0, 1, 1, -1}}, {true, true, {1, 1, -1, -1}}};
    for (const Flip& f : flips) {
        image.flipX = f.x;
        image.flipY = f.y;
        const KyRect s = image.getSourceRect();
        EXPECT_EQ(s.x, f.source.x);
        EXPECT_EQ(s.y, f.source.y);
        EXPECT_EQ(s.width, f.source.width);
        EXPECT_EQ(s.height, f.source.height);
    }
    image.rotSpeed = 6.2831855f;  // 360 degrees a second
    image.rotOffset = 0.5f;
    EXPECT_NEAR(image.getAngle(0.25), 0.5f + 1.5707964f, 1e-5f);
    // The tolerance is wider than above because the rounding error of the speed is multiplied by
    // the 1000 seconds elapsed.
    EXPECT_NEAR(image.getAngle(1000.25), 0.5f + 1.5707964f, 2e-3f) << "whole turns drop out";
    // A half turn about the centre of (0.2, 0.2, 0.2, 0.2) maps its corner
    // to the opposite one (square authoring aspect).
    const KyMatrix m = KyUICinematicImageActor::rotationAbout(KyRect(0.2f, 0.2f, 0.2f, 0.2f), 1.0f, 3.14159265f);
    // The centre is (0.3, 0.3), so the corner's offset of (-0.1, -0.1) turns into (0.1, 0.1) and
    // lands on (0.4, 0.4).
    const KyVector3 corner = m.transformPoint(KyVector3(0.2f, 0.2f, 0.0f));
    EXPECT_NEAR(corner.x, 0.4f, 1e-5f);
    EXPECT_NEAR(corner.y, 0.4f, 1e-5f);
}

TEST(KyUICinematicText, TheControlMethodPicksTheStringId) {
    KyUICinematicTextActor text;
    text.stringId = "Plain";
    text.gamePadStringId = "Pad";
    text.keyboardStringId = "Keys";
    text.remoteStringId = "Remote";
    using T = KyUICinematicTextActor;
    struct Case {
        bool managed;
        int32_t method, padType;
        const char* id;
    };
    // The pad type matters only when the method is the game pad: the last case has the remote's
    // pad type but still gets the keyboard text. Unmanaged text ignores the method, and a method
    // that is neither of the two gets the plain id.
    const Case cases[] = {{false, T::kKeyboard, 0, "Plain"},  {true, T::kKeyboard, 0, "Keys"},
                          {true, T::kGamePad, 1, "Pad"},      {true, T::kGamePad, T::kRemotePadType, "Remote"},
                          {true, 2, 0, "Plain"},              {true, T::kKeyboard, T::kRemotePadType, "Keys"}};
    for (const Case& c : cases) EXPECT_EQ(text.pickStringId(c.managed, c.method, c.padType), c.id) << c.method;
    text.keyboardStringId.clear();
    EXPECT_EQ(text.pickStringId(true, T::kKeyboard, 0), "Plain") << "an empty id falls back";
}
