// The prop actors and their collision body: the draw-distance rule, the
// body's shapes, filter and offset compound, a body that blocks movers
// only while the prop is shown, and the animation track's clock and blend
// weight.
#include "KyAnimationControl.h"
#include "KyCinematic.h"
#include "KyCinematicAnimationTrack.h"
#include "KyCinematicPropActor.h"
#include "KyCinematicRigidBody.h"
#include "KyDynamicsTestWorld.h"
#include "KyGfxDrawParams.h"
#include "KyRigidBody.h"

#include "KyTimelineTestSupport.h"

#include <string>

namespace {
// The properties are pasted in raw, with a comma written straight after them, so they must be at
// least one complete JSON member and must not end in a comma. The keys go inside an array and may
// be empty, which gives a note track that never shows or hides the prop.
std::string propCinematic(const std::string& actorProperties, const char* keys = "") {
    return R"({"Total Time": 10, "Layers": [{"LayerType": "KyCinematicPropActor", )" + actorProperties +
           R"(, "Tracks": [{"TrackType": "KyTimelineNoteTrack", "Keys": [)" + keys + "]}]}]}";
}

// Loads and starts a cinematic in one go. The layer pointer can only be fetched after loading,
// because the layers come from the JSON, and it belongs to this object's cinematic, so it must not
// be used after this object is gone.
struct KyPlayedProp {
    explicit KyPlayedProp(const std::string& json) {
        data = loadTimeline(cinematic, json.c_str());
        cinematic.start();
        prop = layerAs<KyCinematicPropActor>(cinematic, 0);
    }
    KyCinematic cinematic;
    // Keeps what loadTimeline returned for as long as the test plays the cinematic. Members are
    // destroyed in reverse order, so this goes before the cinematic does.
    std::unique_ptr<KyFastContainerData> data;
    KyCinematicPropActor* prop = nullptr;
};
}  // namespace

TEST(KyCinematicProp, IsDrawnOnlyNearerThanItsDrawDistance) {
    KyTimelineTestFactory types;
    KyPlayedProp played(propCinematic(R"("Draw Distance": 100)"));
    KyCinematicPropActor& prop = *played.prop;
    struct Case {
        float eyeX;
        bool reflection, drawn;
    };
    // The prop is given no position, so it stands at the origin and eyeX is the distance itself.
    // The limit is exclusive: 99.9 is drawn, while exactly 100 is not.
    for (const Case& c : {Case{99.9f, false, true}, Case{100.0f, false, false}, Case{150.0f, false, false},
                          Case{99.9f, true, true}}) {
        KyGfxDrawParams params;
        params.eye = KyVector3(c.eyeX, 0.0f, 0.0f);
        params.flag = c.reflection;
        prop.draw(params);
        EXPECT_EQ(prop.getLastDrawn() != nullptr, c.drawn) << c.eyeX;
        // In a normal pass the last drawn model is the prop's main one. In a reflection pass
        // something is still drawn, but it must be a different model, so a non-null result alone
        // would not tell the two passes apart.
        if (c.drawn) EXPECT_EQ(prop.getLastDrawn() == &prop.getModel(), !c.reflection) << "the pass picks the model";
    }
}

TEST(KyCinematicRigidBody, BuildsTheShapeOfItsTypeWithTheStaticPropFilter) {
    KyTimelineTestFactory types;
    struct Case {
        const char* properties;
        int shapeType;  // -1: no body
        // Half the size of the bounding box on each axis, not the property values. A cylinder of
        // height 3 and radius 0.5 has 1.5 along its own axis and 0.5 on the two others, which is
        // how the x, y and z cases are told apart.
        btVector3 half;
    };
    const Case cases[] = {
        {R"("Collision Type": "none")", -1, {}},
        {R"("Collision Type": "sphere", "Collision Radius": 1.5)", SPHERE_SHAPE_PROXYTYPE, {1.5f, 1.5f, 1.5f}},
        {R"("Collision Type": "box", "Collision Size": {"X": 1, "Y": 2, "Z": 4})", BOX_SHAPE_PROXYTYPE, {0.5f, 1, 2}},
        {R"("Collision Type": "cylinder x", "Collision Radius": 0.5, "Collision Height": 3)", CYLINDER_SHAPE_PROXYTYPE,
         {1.5f, 0.5f, 0.5f}},
        {R"("Collision Type": "cylinder y", "Collision Radius": 0.5, "Collision Height": 3)", CYLINDER_SHAPE_PROXYTYPE,
         {0.5f, 1.5f, 0.5f}},
        {R"("Collision Type": "cylinder z", "Collision Radius": 0.5, "Collision Height": 3)", CYLINDER_SHAPE_PROXYTYPE,
         {0.5f, 0.5f, 1.5f}},
        {R"("Collision Type": "convex hull", "Collision Mesh Asset": "Missing")", -1, {}},
        {R"("Collision Type": "triangle mesh")", -1, {}},
    };
    for (const Case& c : cases) {
        KyPlayedProp played(propCinematic(c.properties));
        KyCinematicRigidBody& body = played.prop->getRigidBody();
        // Three cases end without a body: no collision asked for, a hull whose mesh asset is not
        // found, and a triangle mesh that names no asset. The loop must skip the rest here, since
        // the checks below dereference the body.
        if (c.shapeType < 0) {
            EXPECT_EQ(body.getBody(), nullptr) << c.properties;
            continue;
        }
        ASSERT_NE(body.getBody(), nullptr) << c.properties;
        const btCollisionShape* shape = body.getShape();
        EXPECT_EQ(shape->getShapeType(), c.shapeType) << c.properties;
        btVector3 lo, hi;
        // The identity transform gives the bounds in the shape's own frame, so where the prop
        // stands has no influence on the measured size.
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // The tolerance is a little wider than Bullet's default collision margin of 0.04, which
        // the bounds of a shape may include.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(half[k], c.half[k], 0.06f) << c.properties << " axis " << k;
        const KyRigidBody& rb = *body.getBody();
        // Bullet's static flag is 1 and its kinematic flag is 2, so both together read as 3.
        EXPECT_EQ(rb.getCollisionFlags(), 3) << "static and kinematic";
        EXPECT_EQ(rb.getCollisionGroup(), 1);
        // The mask has all sixteen bits but the lowest, and the lowest is the group these bodies
        // are in. Two props therefore never ask for contact with each other: 1 & 0xFFFE is 0.
        EXPECT_EQ(rb.getCollisionMask(), 0xFFFE);
        EXPECT_EQ(rb.getInvMass(), 0.0f);
        // This test sets up no dynamics world, so the shape and body are made but there is nothing
        // for them to enter. KyPropCourse below covers the case with a world.
        EXPECT_FALSE(body.isInWorld()) << "built outside the world";
    }
}

TEST(KyCinematicRigidBody, OnlyAnOffsetLongerThanTheEpsilonMakesACompound) {
    KyTimelineTestFactory types;
    struct Case {
        float z;
        bool compound;
    };
    // The middle two cases bracket the epsilon: 0.0001 still counts as no offset and 0.001 already
    // counts as one. The case of -2 shows that the length decides, not the sign.
    for (const Case& c : {Case{0.0f, false}, Case{0.0001f, false}, Case{0.001f, true}, Case{-2.0f, true}}) {
        // std::to_string prints six decimals, so 0.0001 reaches the JSON as 0.000100. An offset
        // below 0.0000005 would be written as zero and could not be tested this way.
        KyPlayedProp played(propCinematic(R"("Collision Type": "sphere", "Collision Offset": {"X": 0, "Y": 0, "Z": )" +
                                          std::to_string(c.z) + "}"));
        const KyCinematicRigidBody& body = played.prop->getRigidBody();
        ASSERT_NE(body.getShape(), nullptr);
        EXPECT_EQ(body.getShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE, c.compound) << c.z;
        // With an offset the outer shape is the compound and the real sphere is its child. Without
        // one the sphere is the outer shape itself and the child stays null.
        EXPECT_EQ(body.getChildShape() != nullptr, c.compound) << c.z;
        // The cast below is unchecked and holds only for a compound, so the plain spheres must
        // leave the loop here.
        if (!c.compound) continue;
        const auto* compound = static_cast<const btCompoundShape*>(body.getShape());
        EXPECT_FLOAT_EQ(compound->getChildTransform(0).getOrigin().z(), c.z);
    }
}

namespace {
// A boat-sized mover sent at the prop, which stands 4 m ahead of it.
struct KyPropCourse {
    // The world is a member and so exists before this body runs, which lets the prop's body enter
    // it when the cinematic starts. Creating the prop before the world would leave the body
    // outside, as in the shape test above.
    KyPropCourse() {
        // Without gravity the mover keeps its height and flies straight, so only the prop can
        // change its speed.
        world.dynamics->setGravity(KyVector3(0.0f, 0.0f, 0.0f));
        // The box is 3 high and raised by 1.5, so it reaches from the ground at z 0 up to z 3. It
        // is 0.4 thick, with its faces at x -0.2 and 0.2. The mover comes in at z 0.5 and meets it
        // squarely. The notes hide the prop at 1 s and show it again at 2 s.
        played = std::make_unique<KyPlayedProp>(propCinematic(
            R"("Collision Type": "box", "Collision Size": {"X": 0.4, "Y": 4, "Z": 3}, "Collision Offset": {"X": 0, "Y": 0, "Z": 1.5})",
            R"({"KeyType": "KyCinematicNoteHide", "Time": 1}, {"KeyType": "KyCinematicNoteShow", "Time": 2})"));
    }
    // The mover's x after a second of driving from x -4 at 12 m/s.
    float drive(float& endVelocity) {
        KyRigidBody* mover = bodies.box(btVector3(1.0f, 0.6f, 0.4f), btVector3(-4.0f, 0.0f, 0.5f), 400.0f,
                                        kKyCollisionBoat, 0xFFFF);
        mover->setLinearVelocity(btVector3(12.0f, 0.0f, 0.0f));
        // Keeps Bullet from putting the mover to sleep once it has been slowed by the prop.
        mover->setActivationState(DISABLE_DEACTIVATION);
        // Ninety steps of 1/90 s make one second. An unhindered mover gets from -4 to about 8, so
        // a result above 4 means it went through and one below -0.5 means it was stopped.
        runFrames(*world.dynamics, 90, 1.0f / 90.0f);
        endVelocity = mover->getLinearVelocity().x();
        const float x = mover->getWorldTransform().getOrigin().x();
        // Each drive adds a new mover, so the old one has to leave the world, or the next run
        // could collide with it.
        world.dynamics->removeRigidBody(mover);
        return x;
    }
    // The order of these members matters. The test bodies need the world at construction, and
    // destruction runs backwards, so the prop goes first, while the world its body may still be in
    // exists.
    KyTimelineTestFactory types;
    KyDynamicsFixture world{false};
    KyTestBodies bodies{*world.dynamics};
    std::unique_ptr<KyPlayedProp> played;
};
}  // namespace

TEST(KyCinematicRigidBody, BlocksMoversWhileThePropIsShownAndLetsThemPassWhenHidden) {
    KyPropCourse course;
    KyCinematicRigidBody& body = course.played->prop->getRigidBody();
    ASSERT_TRUE(body.isInWorld()) << "shown at start";
    float velocity = 0.0f;
    EXPECT_LT(course.drive(velocity), -0.5f) << "stopped at the prop's face";
    EXPECT_LT(velocity, 0.0f) << "and thrown back";

    course.played->cinematic.advance(1.0f);  // "Hide"
    EXPECT_FALSE(body.isInWorld());
    EXPECT_GT(course.drive(velocity), 4.0f) << "passes through the hidden prop";
    // The speed is unchanged to a hundredth, so the mover did not even graze the hidden prop.
    EXPECT_NEAR(velocity, 12.0f, 0.01f);

    course.played->cinematic.advance(2.0f);  // "Show" puts the body back where the prop stands
    EXPECT_TRUE(body.isInWorld());
    EXPECT_LT(course.drive(velocity), -0.5f);
    // The last note reached was a show, so it is the stop itself that takes the body out of the
    // world.
    course.played->cinematic.stop();
    EXPECT_FALSE(body.isInWorld()) << "the stop hides the prop";
}

namespace {
// Plays one animation track on a plain transform layer. The tests read only the control's clock
// and weight, so the animation it names need not exist. The total time of 20 leaves room for the
// latest time used below, 19.
struct KyPlayedAnimation {
    explicit KyPlayedAnimation(const char* keys) {
        const std::string json = std::string(R"({"Total Time": 20, "Layers": [{"LayerType": "KyTimelineTransformLayer",
            "Tracks": [{"TrackType": "KyCinematicAnimationTrack", "Animation": "Missing", "Keys": [)") + keys + "]}]}]}";
        data = loadTimeline(cinematic, json.c_str());
        cinematic.start();
        // The cast is unchecked and relies on the JSON above having the animation track as the
        // first track of the first layer.
        track = static_cast<KyCinematicAnimationTrack*>(cinematic.getLayers()[0]->getTracks()[0]);
    }
    KyCinematic cinematic;
    std::unique_ptr<KyFastContainerData> data;
    KyCinematicAnimationTrack* track = nullptr;
};
}  // namespace

TEST(KyCinematicAnimationTrack, AStartKeyScalesTheStartTimeAndTheSpeedByItsFactor) {
    KyTimelineTestFactory types;
    KyPlayedAnimation played(R"({"KeyType": "KyCinematicStartAnimationKey", "Time": 10, "Start Time": 2,
        "Time Factor": 0.5, "Looping": true})");
    // One reference serves the whole test because advancing updates the same control in place.
    const KyAnimationControl& control = *played.track->getControl();
    EXPECT_EQ(control.timeFactor, 0.0f) << "the skeleton's own advance leaves the time alone";
    // The local time is (Start Time + t - key time) * Time Factor. At 10 that is (2 + 0) * 0.5 = 1
    // and at 16 it is (2 + 6) * 0.5 = 4, so the factor scales the start time too. Before the key
    // it stays 0.
    for (auto [t, local] : {std::pair{9.0f, 0.0f}, {10.0f, 1.0f}, {12.0f, 2.0f}, {16.0f, 4.0f}}) {
        played.cinematic.advance(t);
        EXPECT_FLOAT_EQ(control.localTime, local) << t;
        // The key counts as reached at exactly its own time.
        EXPECT_EQ(played.track->isPlaying(), t >= 10.0f) << t;
    }
    EXPECT_TRUE(control.looping);
    EXPECT_EQ(control.weight, 1.0f) << "without Blend keys";
}

TEST(KyCinematicAnimationTrack, BlendKeysInterpolateTheWeightAndHoldBeyondTheirEnds) {
    KyTimelineTestFactory types;
    // The keys are listed at 2, 0 and 1 s, so the weights below come out right only if the track
    // orders them by time.
    KyPlayedAnimation played(R"({"KeyType": "KyCinematicBlendAnimationKey", "Time": 2, "Weight": 1},
        {"KeyType": "KyCinematicStartAnimationKey", "Time": 0},
        {"KeyType": "KyCinematicBlendAnimationKey", "Time": 1, "Weight": 0})");
    const KyAnimationControl& control = *played.track->getControl();
    // Between the blend keys the weight runs straight from 0 to 1, so 1.75 gives 0.75. Before the
    // first blend key it holds 0 and after the last one it holds 1.
    for (auto [t, weight] : {std::pair{0.5f, 0.0f}, {1.0f, 0.0f}, {1.5f, 0.5f}, {1.75f, 0.75f}, {2.0f, 1.0f},
                             {5.0f, 1.0f}}) {
        played.cinematic.advance(t);
        EXPECT_FLOAT_EQ(control.weight, weight) << t;
        // A start key with no further settings starts at zero with factor 1, so from a key at time
        // 0 the local time equals the cinematic's.
        EXPECT_FLOAT_EQ(control.localTime, t) << t;
    }
}

TEST(KyCinematicAnimationTrack, WithoutAStartKeyTheControlNeverMoves) {
    KyTimelineTestFactory types;
    KyPlayedAnimation played(R"({"KeyType": "KyCinematicBlendAnimationKey", "Time": 1, "Weight": 1})");
    const KyAnimationControl& control = *played.track->getControl();
    // The times lie before, on and well after the blend key. Its weight of 1 is not applied at any
    // of them, because nothing has started the animation.
    for (float t : {0.5f, 1.0f, 3.0f, 19.0f}) {
        played.cinematic.advance(t);
        EXPECT_EQ(control.localTime, 0.0f) << t;
        EXPECT_EQ(control.weight, 0.0f) << t;
    }
    EXPECT_FALSE(played.track->isPlaying());
}
