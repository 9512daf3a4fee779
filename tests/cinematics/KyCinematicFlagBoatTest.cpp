// A boat against a cinematic prop's body: driven into the shown prop (a
// banner's box across its path) it bounces off, and after a "Hide" key it
// runs on through where the prop stood.
#include "KyBoatWorld.h"
#include "KyCinematic.h"
#include "KyCinematicPropActor.h"
#include "KyTransformComponent.h"

#include "KyTimelineTestSupport.h"

#include <algorithm>

TEST(KyCinematicFlagBoat, ABoatBouncesOffTheShownBannerAndPassesItOnceHidden) {
    KyTimelineTestFactory types;
    KyBoatWorld world;
    KyCinematic cinematic;
    auto data = loadTimeline(cinematic, R"({"Total Time": 30, "Layers": [{"LayerType": "KyCinematicPropActor",
        "Collision Type": "box", "Collision Size": {"X": 24, "Y": 0.5, "Z": 6},
        "Collision Offset": {"X": 0, "Y": 0, "Z": 1}, "Tracks": [
        {"TrackType": "KyTimelinePositionTrack", "Keys": [
          {"KeyType": "KyTimelinePositionKey", "Time": 0, "Pos X": 0, "Pos Y": 0, "Pos Z": 0}]},
        {"TrackType": "KyTimelineNoteTrack", "Keys": [{"KeyType": "KyCinematicNoteHide", "Time": 10}]}]}]})");
    cinematic.start();
    const auto* prop = layerAs<KyCinematicPropActor>(cinematic, 0);
    KyBoatEntity& boat = world.addBoat(KyVector3(0.0f, -30.0f, 0.0f));
    KyBoatWorld::driverOf(boat).setScript({{4.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}});
    auto y = [&] { return boat.getTransform()->getWorldPosition().y; };

    float nearest = -1e9f, drop = 0.0f;
    for (int i = 0; i < 180; ++i) {  // four seconds at full throttle, two coasting
        world.frames(1);
        nearest = std::max(nearest, y());
        drop = std::max(drop, nearest - y());
    }
    EXPECT_LT(nearest, 0.0f) << "never through the banner";
    EXPECT_GT(nearest, -6.0f) << "it did reach the banner";
    EXPECT_GT(drop, 0.15f) << "thrown back off it";

    cinematic.advance(10.0f);
    ASSERT_FALSE(prop->isVisible());
    KyBoatWorld::driverOf(boat).setScript({{5.0f, 1.0f, 0.0f}});
    world.frames(150);
    EXPECT_GT(y(), 10.0f) << "through where the hidden banner stood";
    cinematic.stop();
}
