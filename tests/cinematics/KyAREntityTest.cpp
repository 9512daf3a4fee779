// AR overlays per viewport: when an overlay starts, where it is drawn and how
// it fades with distance, "Disable" before and after the start, each
// viewport's own elapsed time on the one timeline, the triggers, the 2D
// overlay's screen placement and cone, and the 3D props' transform.
#include "Ky2dAREntity.h"
#include "Ky3dAREntity.h"
#include "KyARCinematic.h"
#include "KyARCinematicPropActor.h"
#include "KyScopedComponent.h"
#include "KyTimeline.h"
#include "KyUICinematic.h"
#include "KyViewportManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
class KyAROverlay : public ::testing::Test {
protected:
    void SetUp() override {
        viewports.create();
        ASSERT_TRUE(viewports->init());
        viewports->setViewportCount(2);
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the viewport manager still exists
        // while the entities let go. preRelease comes before the reference is dropped.
        for (KyEntity* e : entities) {
            e->preRelease();
            e->removeRef();
        }
    }
    template <typename T>
    T* make() {
        auto* e = new T();
        // The fixture keeps the entity's reference from here on, so tests use the returned pointer
        // without releasing it.
        entities.push_back(e);
        e->finishLoad(nullptr, 0x811c9dc5u);
        e->postLoad();
        return e;
    }
    // Whether viewport `v` draws at distance d and game time t, and the alpha.
    static bool draws(KyAREntity& e, int32_t v, float d, double t, float* alpha = nullptr) {
        // The preset -1 lies outside the range of an alpha, so a value that prepareViewport did
        // not write is noticed.
        float a = -1.0f;
        const bool drawn = e.prepareViewport(v, d, t, a);
        if (alpha) *alpha = a;
        return drawn;
    }

    KyScopedComponent<KyViewportManager> viewports;
    std::vector<KyEntity*> entities;
};
}  // namespace

TEST_F(KyAROverlay, AnAutomaticOverlayStartsBelow150AndDrawsFrom10To250WithItsFades) {
    Ky2dAREntity* e = make<Ky2dAREntity>();
    // 200 is inside the drawing range but not below the 150 needed to start, so the same distance
    // draws nothing now and draws at half alpha once the overlay runs.
    EXPECT_FALSE(draws(*e, 0, 200.0f, 0.0)) << "not started yet: nothing in the far fade band";
    EXPECT_FALSE(e->getStates()[0].started);
    struct Case {
        float d;
        bool drawn;
        float alpha;
    };
    // The order matters: 149 starts the overlay and the rest rely on it. The far fade at 200 is
    // (250 - 200) / (250 - 150) = 0.5, the near fade at 15 is (15 - 10) / (20 - 10) = 0.5. At
    // exactly 250 it still counts as drawn, with alpha 0, while at exactly 10 it does not.
    const Case cases[] = {{149.0f, true, 1.0f},  {200.0f, true, 0.5f}, {250.0f, true, 0.0f}, {251.0f, false, 0.0f},
                          {20.0f, true, 1.0f},   {15.0f, true, 0.5f},  {10.0f, false, 0.0f}, {5.0f, false, 0.0f},
                          {150.0f, true, 1.0f}};
    for (const Case& c : cases) {
        float alpha = -1.0f;
        EXPECT_EQ(draws(*e, 0, c.d, 1.0, &alpha), c.drawn) << c.d;
        if (c.drawn) EXPECT_NEAR(alpha, c.alpha, 1e-6f) << c.d;
    }
    EXPECT_DOUBLE_EQ(e->getStates()[0].startTime, 1.0);
    EXPECT_FALSE(e->getStates()[1].started) << "the other viewport has not come near";
}

TEST_F(KyAROverlay, DisableBeforeTheStartNeverDrawsAfterItDrawsUntilTheTotalTime) {
    Ky2dAREntity* early = make<Ky2dAREntity>();
    early->disable();
    // At 100 an automatic overlay would start at once. Disabled first, it never gets a start time,
    // however late it is asked.
    EXPECT_FALSE(draws(*early, 0, 100.0f, 0.0));
    EXPECT_FALSE(draws(*early, 0, 100.0f, 50.0));
    EXPECT_FALSE(early->getStates()[0].started);

    Ky2dAREntity* late = make<Ky2dAREntity>();
    const double total = late->getTimeline()->getTotalTime();
    EXPECT_TRUE(draws(*late, 0, 100.0f, 1.0));
    late->disable();
    EXPECT_TRUE(draws(*late, 0, 100.0f, 1.0 + total * 0.5));
    // The elapsed time is the game time less the start time of 1 s, so here it equals the total
    // and is still drawn. The end is passed only when it is greater, as in the next check.
    EXPECT_TRUE(draws(*late, 0, 100.0f, 1.0 + total)) << "the run it began finishes";
    EXPECT_FALSE(draws(*late, 0, 100.0f, 1.0 + total + 0.1));
}

TEST_F(KyAROverlay, EachViewportSeesItsOwnElapsedTimeInOneFrame) {
    Ky2dAREntity* e = make<Ky2dAREntity>();
    const KyTimeline& timeline = *e->getTimeline();
    ASSERT_TRUE(draws(*e, 0, 100.0f, 2.0));  // viewport 0 starts at 2 s
    ASSERT_TRUE(draws(*e, 1, 100.0f, 5.0));  // viewport 1 at 5 s
    EXPECT_FLOAT_EQ(timeline.getCurrentTime(), 0.0f);
    // Viewport 0 has run for 6.5 - 2 = 4.5 s and viewport 1 for 6.5 - 5 = 1.5 s. The shared
    // timeline is set anew by each call and even goes backwards, so its time holds only until the
    // next viewport is prepared.
    ASSERT_TRUE(draws(*e, 0, 100.0f, 6.5));
    EXPECT_FLOAT_EQ(timeline.getCurrentTime(), 4.5f);
    ASSERT_TRUE(draws(*e, 1, 100.0f, 6.5));
    EXPECT_FLOAT_EQ(timeline.getCurrentTime(), 1.5f) << "restarted for the later viewport";
    EXPECT_TRUE(timeline.isPlaying());
    // An overlay that was not disabled goes on drawing past its end, held at the last moment of
    // the timeline.
    ASSERT_TRUE(draws(*e, 0, 100.0f, 1000.0));
    EXPECT_FLOAT_EQ(timeline.getCurrentTime(), timeline.getTotalTime()) << "clamped to the total time";
}

TEST_F(KyAROverlay, TriggersStartOnlyWhatTheirBehaviourAllows) {
    Ky2dAREntity* viewportTriggered = make<Ky2dAREntity>();
    viewportTriggered->behavior = KyAREntity::kViewportTrigger;
    EXPECT_FALSE(draws(*viewportTriggered, 0, 100.0f, 0.0)) << "waits for its trigger";
    KyEntity* notABoat = make<Ky3dAREntity>();
    viewportTriggered->trigger(notABoat);
    viewportTriggered->trigger(nullptr);
    EXPECT_FALSE(viewportTriggered->getStates()[0].triggered) << "no boat of a viewport: no effect";

    Ky2dAREntity* global = make<Ky2dAREntity>();
    global->behavior = KyAREntity::kGlobalTrigger;
    EXPECT_FALSE(draws(*global, 1, 100.0f, 0.0));
    // A global trigger needs no boat: null is enough to start both viewports, without regard to
    // their distance.
    global->trigger(nullptr);  // game time 0 without a tick manager
    for (const KyAREntity::ViewportState& s : global->getStates()) EXPECT_TRUE(s.triggered && s.started);
    EXPECT_TRUE(draws(*global, 1, 200.0f, 3.0)) << "started at once, even in the far fade band";
}

TEST_F(KyAROverlay, A2dOverlaySitsAtItsProjectedPointAndFadesAcrossThePenumbra) {
    Ky2dAREntity* e = make<Ky2dAREntity>();
    KyVector2 offset;
    float depth = 0.0f;
    e->placeOverlay(0, KyVector3(0.75f, 0.25f, 0.6f), offset, depth);
    // (X W - W/2, Y H - H/2) and (z - 0.5) 200 for the UI's authoring size.
    EXPECT_FLOAT_EQ(offset.x, 0.75f * 1280.0f - 640.0f);
    EXPECT_FLOAT_EQ(offset.y, 0.25f * 720.0f - 360.0f);
    EXPECT_FLOAT_EQ(depth, 20.0f);

    e->coneAngle = 1.5707964f;      // 90 degrees: 45 each side
    e->penumbraAngle = 0.5235988f;  // 30 degrees beyond
    // The cone angle is the full opening and is halved, but the penumbra is added whole on each
    // side: full strength up to 45 degrees, nothing from 75 degrees on. Angles are in radians.
    const float inner = 0.7853982f, outer = inner + 0.5235988f;
    EXPECT_EQ(e->coneFactor(3.14159265f), 0.0f) << "seen from behind";
    EXPECT_EQ(e->coneFactor(outer), 0.0f);
    EXPECT_FLOAT_EQ(e->coneFactor(inner), 1.0f);
    EXPECT_FLOAT_EQ(e->coneFactor(0.2f), 1.0f);
    EXPECT_NEAR(e->coneFactor((inner + outer) * 0.5f), 0.5f, 1e-5f);
    // The fade is linear: a quarter of the way through the penumbra leaves 1 - 0.25 = 0.75.
    EXPECT_NEAR(e->coneFactor(inner + 0.25f * (outer - inner)), 0.75f, 1e-5f);
}

TEST_F(KyAROverlay, A3dOverlaysPropsComposeTheirTransformWithTheEntitys) {
    Ky3dAREntity* e = make<Ky3dAREntity>();
    e->getTransform()->setLocalPosition(KyVector3(10.0f, 0.0f, 0.0f), true);
    // Moving the entity reaches the cinematic's root transform at once, without a tick between the
    // two.
    EXPECT_FLOAT_EQ(e->getARCinematic()->getRootTransform().getTranslation().x, 10.0f);
    KyARCinematicPropActor prop;
    prop.setTimeline(e->getARCinematic());
    prop.setPosition(KyVector3(1.0f, 2.0f, 0.0f));
    // The point's x of 1, the prop's 1 and the entity's 10 add up to 12. For y only the prop adds
    // anything, so it is 2.
    EXPECT_FLOAT_EQ(prop.getARWorldTransform().transformPoint(KyVector3(1.0f, 0.0f, 0.0f)).x, 12.0f);
    EXPECT_FLOAT_EQ(prop.getARWorldTransform().transformPoint(KyVector3(1.0f, 0.0f, 0.0f)).y, 2.0f);
    prop.color = KyColor(255, 255, 255, 200);
    // The fade multiplies the prop's own alpha and does not replace it: 200 * 0.5 = 100.
    EXPECT_EQ(prop.drawColor(0.5f).a, 100);
    // The prop is a local and goes before the entity, which lives until TearDown, so its link to
    // the cinematic is cut first.
    prop.setTimeline(nullptr);
}
