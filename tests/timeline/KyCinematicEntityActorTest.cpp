// The entity actor: it binds an entity of the project by path, drives it
// through its motion component when that is free and through its
// transform otherwise, wins over property tracks moving the same entity,
// lets go at stop and leaves the entity where it put it; its plug keys and
// property tracks reach the bound entity.
#include "KyCinematic.h"
#include "KyCinematicEntityActor.h"
#include "KyCinematicEntityPlug.h"
#include "KyCinematicEntityVector3PropertyTrack.h"
#include "KyEntity.h"
#include "KyExpectVecNear.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

#include "KyTimelineTestSupport.h"

#include <string>

namespace {
// An entity a motion can carry: it moves itself to what its motion writes.
class KyCarriedEntity : public KyEntity, public KyMotionComponentIF {
public:
    // The entity passes itself twice, once as the component's owner and once as the interface that
    // the motion calls back.
    KyCarriedEntity() : KyEntity(0) {
        motion = addComponent(new KyMotionComponent(this, this));
        script = addComponent(new KyScriptComponent(this, 100, true));
        script->addInputPlug("Ping", KyParamDecl(), [this](const KyParams&) {
            ++pings;
            return KyRetVal::none();
        });
    }
    // Writing to the motion does not move the entity; this callback does, by copying the motion's
    // transform into its own. The counter thus shows how often an actor drove the motion, and
    // stays unchanged when an actor writes the transform directly.
    void onMotionUpdate() override {
        ++updates;
        velocity = motion->linearVelocity;
        getTransform()->setWorldTransform(motion->transform, true);
    }
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    KyMotionComponent* motion;
    KyScriptComponent* script;
    int updates = 0;
    int pings = 0;
    KyVector3 velocity;
};

// Builds one actor layer that moves in a straight line from x to x + 3 within 1 s at Z 1, so its
// speed is 3. Extra tracks are pasted in front of the position track: they must end with a comma,
// and the first of them becomes track 0, which the tests rely on.
std::string entityLayer(const char* entity, float x, const char* extraTracks = "") {
    return std::string(R"({"LayerType": "KyCinematicEntityActor", "Entity Name": ")") + entity +
           R"(", "Tracks": [)" + extraTracks + R"({"TrackType": "KyTimelinePositionTrack", "Curve Type": "Linear", "Ease In": false, "Ease Out": false, "Keys": [
             {"KeyType": "KyTimelinePositionKey", "Time": 0, "Pos X": )" + std::to_string(x) +
           R"(, "Pos Y": 0, "Pos Z": 1}, {"KeyType": "KyTimelinePositionKey", "Time": 1, "Pos X": )" +
           std::to_string(x + 3.0f) + R"(, "Pos Y": 0, "Pos Z": 1}]}]})";
}

class KyCinematicEntityActors : public ::testing::Test {
protected:
    // Builds a small project tree with the cinematic's owner beside the entities it moves. The
    // tree takes over the children, so each of them has a reference count of 1 while no actor is
    // bound.
    void SetUp() override {
        root = new KyEntity(0);
        root->setName("Root");
        buoy = new KyCarriedEntity();
        buoy->setName("Buoy");
        root->addChild(buoy);
        post = new KyEntity(0);
        post->setName("Post");
        root->addChild(post);
        owner = new KyEntity(0);
        owner->setName("Intro");
        root->addChild(owner);
        // The whole cinematic stands 100 m east.
        KyMatrix at;
        // The offset of 100 shows up in the expected world X values, which proves that actors
        // write positions relative to the root and not the raw track values.
        at.setTranslation(KyVector3(100.0f, 0.0f, 0.0f));
        cinematic.setRootTransform(at);
        cinematic.setOwner(owner);
    }
    // The stop must come first. The cinematic is a member and outlives this function, so actors
    // that were still bound would hold entities whose tree is already released.
    void TearDown() override {
        cinematic.stop();
        root->removeRef();
    }
    void play(const std::string& layers) {
        data = loadTimeline(cinematic, (R"({"Total Time": 5, "Layers": [)" + layers + "]}").c_str());
        cinematic.start();
    }
    KyCinematicEntityActor* actor(int i) const { return layerAs<KyCinematicEntityActor>(cinematic, i); }

    KyTimelineTestFactory types;
    KyEntity* root = nullptr;
    KyCarriedEntity* buoy = nullptr;
    KyEntity* post = nullptr;
    KyEntity* owner = nullptr;
    KyCinematic cinematic;
    std::unique_ptr<KyFastContainerData> data;
};
}  // namespace

TEST_F(KyCinematicEntityActors, TheFirstActorDrivesTheMotionAndTheSecondWritesTheTransform) {
    // Both layers bind the same entity with different X values, 1 and 20, so each result below can
    // be traced to the actor that wrote it.
    play(entityLayer("Root/Buoy", 1.0f) + "," + entityLayer("Root/Buoy", 20.0f));
    EXPECT_EQ(actor(0)->getBoundEntity(), buoy);
    EXPECT_EQ(actor(1)->getBoundEntity(), buoy);
    EXPECT_EQ(actor(0)->getMotionComponent(), buoy->motion);
    EXPECT_EQ(actor(1)->getMotionComponent(), nullptr) << "the motion is taken";
    EXPECT_EQ(buoy->motion->getActiveMotion(), owner);
    // One reference from the tree plus one from each of the two actors.
    EXPECT_EQ(buoy->refCount, 3) << "one reference per binding actor";

    cinematic.advance(0.5f);
    EXPECT_EQ(buoy->updates, 2) << "the start's advance and this one";
    // 100 from the root, 1 from the first layer and 0.5 * 3 from the movement make 102.5.
    expectVecNear(buoy->motion->transform.getTranslation(), KyVector3(102.5f, 0.0f, 1.0f), 1e-4f);
    expectVecNear(buoy->velocity, KyVector3(3.0f, 0.0f, 0.0f), 1e-3f);
    // The second layer gives 100 + 20 + 1.5 = 121.5. It writes the transform after the first
    // actor's motion callback has set 102.5, so the later layer decides where the entity ends up.
    expectVecNear(buoy->getTransform()->getWorldPosition(), KyVector3(121.5f, 0.0f, 1.0f), 1e-4f);
}

TEST_F(KyCinematicEntityActors, ThePositionTrackOfTheDrivenEntityLosesToTheActor) {
    // The property track tries to hold the same entity at (-7, -7, -7) and sits in front of the
    // actor's own position track.
    play(entityLayer("Root/Post", 4.0f, R"({"TrackType": "KyCinematicEntityVector3PropertyTrack",
        "Property Name": "Transform/Position", "Keys": [
        {"KeyType": "KyTimelineVector3PropertyKey", "Time": 0, "Value": {"X": -7, "Y": -7, "Z": -7}}]},)"));
    auto* track = static_cast<KyCinematicEntityVector3PropertyTrack*>(actor(0)->getTracks()[0]);
    // Without this check the test could pass for the wrong reason: a track that found no property
    // would write nothing and lose to nobody.
    ASSERT_NE(track->getBoundProperty(), nullptr) << "the track found the entity's position";
    EXPECT_EQ(actor(0)->getMotionComponent(), nullptr) << "no motion component: the transform is written";
    cinematic.advance(1.0f);
    // The actor's value wins: 100 + 4 + 3 = 107 at the end of the movement.
    expectVecNear(post->getTransform()->getWorldPosition(), KyVector3(107.0f, 0.0f, 1.0f), 1e-4f);
}

TEST_F(KyCinematicEntityActors, TheStopLetsGoAndLeavesTheEntityWhereTheCinematicPutIt) {
    play(entityLayer("Root/Buoy", 1.0f) + "," + entityLayer("Root/Post", 2.0f));
    cinematic.advance(0.75f);
    cinematic.stop();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(actor(i)->getBoundEntity(), nullptr);
    EXPECT_EQ(buoy->motion->getActiveMotion(), nullptr) << "the motion is free again";
    // Only the tree's reference is left, so the stop gave back exactly what the binding took.
    EXPECT_EQ(buoy->refCount, 1);
    EXPECT_EQ(post->refCount, 1);
    // At 0.75 s the movement has covered 2.25, which gives 100 + 1 + 2.25 = 103.25 here and 100 +
    // 2 + 2.25 = 104.25 for the post. The stop does not restore the positions from before the
    // play.
    expectVecNear(buoy->getTransform()->getWorldPosition(), KyVector3(103.25f, 0.0f, 1.0f), 1e-4f);
    expectVecNear(post->getTransform()->getWorldPosition(), KyVector3(104.25f, 0.0f, 1.0f), 1e-4f);
}

TEST_F(KyCinematicEntityActors, PathsResolveFromTheProjectRootAndUnknownOnesBindNothing) {
    struct Case {
        const char* path;
        KyEntity* want;
    };
    // A path may begin with the root's name or leave it out, and the root can be bound itself. An
    // unknown last part gives null and does not fall back to the parent found on the way.
    for (const Case& c : {Case{"Root/Buoy", buoy}, Case{"Buoy", buoy}, Case{"Root", root}, Case{"Root/Nope", nullptr},
                          Case{"", nullptr}}) {
        KyCinematic local;
        local.setOwner(owner);
        auto holder = loadTimeline(local, (R"({"Layers": [)" + entityLayer(c.path, 0.0f) + "]}").c_str());
        local.start();
        EXPECT_EQ(layerAs<KyCinematicEntityActor>(local, 0)->getBoundEntity(), c.want) << c.path;
        // Runs for the unbound cases too, so an actor without an entity has to get through an
        // advance and a stop.
        local.advance(0.5f);
        local.stop();
    }
}

TEST_F(KyCinematicEntityActors, PlugKeysExecuteTheBoundEntitysInputPlugs) {
    play(entityLayer("Root/Buoy", 0.0f, R"({"TrackType": "KyTimelineNoteTrack", "Keys": [
        {"KeyType": "KyCinematicEntityPlug", "Time": 1, "Plug Name": "Ping"},
        {"KeyType": "KyCinematicEntityPlug", "Time": 2, "Plug Name": "Missing"}]},)"));
    // Passes both keys in one go. "Missing" matches no plug on the entity, so the count stays at
    // 1.
    cinematic.advance(2.0f);
    EXPECT_EQ(buoy->pings, 1);
    const auto* plug = static_cast<const KyCinematicEntityPlug*>(actor(0)->getTracks()[0]->getKeys()[0]);
    // Checked while the cinematic still plays, because the key takes its target from the actor's
    // binding and the stop clears that.
    EXPECT_EQ(plug->getTargetEntity(), buoy);
}
