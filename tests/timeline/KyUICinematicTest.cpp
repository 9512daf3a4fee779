// UI cinematics played by the UI framework's cinematic entity through the
// create hook: placement and depth of the draw parameters, the entity actor's
// search below the owner and what it drives, owner tracks and plugs, and the
// draw event reaching every layer.
#include "KyBasicProperty.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTimelineTestSupport.h"
#include "KyUICinematic.h"
#include "KyUICinematicActor.h"
#include "KyUICinematicEntity.h"
#include "KyUICinematicEntityActor.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A plain entity with a float property and an input plug that counts.
class UICineElement : public KyEntity {
public:
    // The property works on the glow member itself, so a value written by a track can be read
    // straight from the field. Its initializer has run by the time this body executes.
    explicit UICineElement(const char* name) : KyEntity(0) {
        setName(name);
        getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Glow", glow));
        auto* script = addComponent(new KyScriptComponent(this, 100, true));
        // The plug counts its calls, which lets a test tell firing once from firing repeatedly.
        script->addInputPlug("Flash", KyParamDecl(), [this](const KyParams&) {
            ++flashes;
            return KyRetVal::none();
        });
    }
    float glow = 0.0f;
    int flashes = 0;
};

class KyUICinematicPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ticks.create();
        ASSERT_TRUE(ticks->init());
        // The hook is a static pointer through which the entity obtains its cinematic, so it has
        // to be set before make() loads an entity. TearDown clears it for the tests that follow.
        KyUICinematicIF::create = &KyUICinematic::createForOwner;
    }
    void TearDown() override {
        // The owner is null when a test never reached make(). Otherwise it is taken down while the
        // tick manager and the baked data, both fixture members, still exist.
        if (owner) {
            owner->preRelease();
            owner->removeRef();
        }
        KyUICinematicIF::create = nullptr;
    }
    // A cinematic entity named "Owner" whose timeline is `layers`, placed by
    // `transform` (a transform component's properties).
    KyUICinematicEntity* make(const std::string& layers, const std::string& transform = "") {
        // The transform text lands inside the braces of "Properties", so an empty string leaves an
        // empty object. The layers text lands inside the array brackets, so several layers are
        // passed separated by commas.
        const std::string json = R"({"Components": {"KyTransformComponent": {"Properties": {)" + transform +
                                 R"(}}, "KyTimelineComponent": {"Total Time": 2.0, "Layers": [)" + layers + "]}}}";
        // Held by the fixture so that the baked data outlives the owner loaded from it: members
        // are destroyed only after TearDown.
        data = std::make_unique<KyFastContainerData>(parse(json.c_str()));
        owner = new KyUICinematicEntity();
        owner->setName("Owner");
        owner->load(data->getRoot());
        return owner;
    }
    // Separate from make() so that a test can add children to the owner before loading is
    // completed.
    void finish() {
        owner->finishLoad(nullptr, 0x811c9dc5u);
        owner->postLoad();
    }
    // The cast relies on the hook set in SetUp, which makes the cinematic through
    // KyUICinematic::createForOwner.
    KyUICinematic& cinematic() const { return *static_cast<KyUICinematic*>(owner->getCinematic()); }

    KyTimelineTestFactory types;
    KyScopedComponent<KyTickManager> ticks;
    std::unique_ptr<KyFastContainerData> data;
    KyUICinematicEntity* owner = nullptr;
};
}  // namespace

TEST_F(KyUICinematicPlay, DrawParametersFollowTheOwnersPlacementAndDepth) {
    make(R"({"LayerType": "KyUICinematicOwnerActor", "Name": "A", "Position": {"X": 10, "Y": 0}})",
         R"("Position": {"X": 100, "Y": 50, "Z": 0}, "Scale": {"X": 2, "Y": 2, "Z": 2})");
    finish();
    auto* actor = layerAs<KyUICinematicActor>(cinematic(), 0);
    // The layer's offset is added unscaled: 100 + 10 = 110, although the owner's scale of 2 does
    // reach the draw scale.
    const KyUIDrawParams p = actor->getDrawParams(10.0f);
    EXPECT_FLOAT_EQ(p.positionX, 110.0f);
    EXPECT_FLOAT_EQ(p.positionY, 50.0f);
    EXPECT_FLOAT_EQ(p.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(p.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(p.depth, 0.55f);  // depth offset 10 in a cinematic of depth 0
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    cinematic().setAlpha(0.25f);
    EXPECT_FLOAT_EQ(actor->getDrawParams(0.0f).alpha, 0.25f);
    // A moved owner moves what it draws.
    owner->getTransform()->setLocalPosition(KyVector3(0.0f, 0.0f, -100.0f), true);
    // Both depths checked here fit (d + 100) / 200: an offset of 10 gives 110 / 200 = 0.55, and
    // the owner at Z -100 gives 0.
    EXPECT_FLOAT_EQ(actor->getDrawParams(0.0f).depth, 0.0f);
}

TEST_F(KyUICinematicPlay, TheEntityActorDrivesTheFirstMatchDepthFirstAndNeverTheOwner) {
    make(R"({"LayerType": "KyUICinematicEntityActor", "Name": "Mover", "Entity Name": "Box", "Tracks": [
            {"TrackType": "KyTimelineVector2PropertyTrack", "Property Name": "Position", "Keys": [
              {"KeyType": "KyTimelineVector2PropertyKey", "Time": 0.0, "Value": {"X": 0, "Y": 0}},
              {"KeyType": "KyTimelineVector2PropertyKey", "Time": 1.0, "Value": {"X": 40, "Y": 20}}]},
            {"TrackType": "KyUICinematicEntityFloatPropertyTrack", "Property Name": "Glow", "Keys": [
              {"KeyType": "KyTimelineFloatPropertyKey", "Time": 0.0, "Value": 0},
              {"KeyType": "KyTimelineFloatPropertyKey", "Time": 1.0, "Value": 8}]},
            {"TrackType": "KyTimelineNoteTrack", "Keys": [
              {"KeyType": "KyUICinematicEntityPlug", "Time": 0.5, "Plug Name": "Flash"}]}]},
         {"LayerType": "KyUICinematicEntityActor", "Name": "Self", "Entity Name": "Owner"})");
    // Children keep name order: Owner / AGroup / Box (depth 2) comes before
    // Owner / Box (depth 1): pre-order tests a child's children before the
    // next child.
    auto* group = new UICineElement("AGroup");
    auto* deep = new UICineElement("Box");
    auto* later = new UICineElement("Box");
    group->addChild(deep);
    owner->addChild(group);
    owner->addChild(later);
    finish();
    // The children are in place before the start, and the bindings checked below belong to the
    // running cinematic: after stop() the bound entity is null again.
    owner->start();
    auto* mover = layerAs<KyUICinematicEntityActor>(cinematic(), 0);
    auto* self = layerAs<KyUICinematicEntityActor>(cinematic(), 1);
    EXPECT_EQ(mover->getBoundEntity(), deep);
    EXPECT_EQ(self->getBoundEntity(), nullptr) << "the root itself is never tested";
    // At 0.75 of the one-second ramps the position is (40, 20) * 0.75 = (30, 15) and the glow is 8
    // * 0.75 = 6. The plug at 0.5 s has been passed once.
    owner->tick(0.75f);
    EXPECT_FLOAT_EQ(deep->getTransform()->getLocalPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(deep->getTransform()->getLocalPosition().y, 15.0f);
    EXPECT_FLOAT_EQ(deep->glow, 6.0f);
    EXPECT_EQ(deep->flashes, 1);
    // The second "Box" stays untouched: a name binds one entity, not every entity that carries it.
    EXPECT_FLOAT_EQ(later->getTransform()->getLocalPosition().x, 0.0f);
    EXPECT_EQ(later->glow, 0.0f);
    std::vector<std::string> names;
    // The choices are all entities below the owner in search order. Equal names are kept twice,
    // and the owner itself is not offered.
    mover->listChoices(names);
    EXPECT_EQ(names, (std::vector<std::string>{"AGroup", "Box", "Box"}));
    owner->stop(false);
    EXPECT_EQ(mover->getBoundEntity(), nullptr);
    EXPECT_EQ(cinematic().getRootEntity(), nullptr);
    EXPECT_FLOAT_EQ(deep->getTransform()->getLocalPosition().x, 30.0f) << "keeps its last placement";
    // The vector still holds three names from the earlier call, so the empty result shows that the
    // list is cleared even when there is nothing to add.
    mover->listChoices(names);
    EXPECT_TRUE(names.empty()) << "no choices without a root";
}

TEST_F(KyUICinematicPlay, OwnerTracksAndPlugsReachTheOwningEntity) {
    make(R"({"LayerType": "KyUICinematicOwnerActor", "Name": "Owner", "Tracks": [
            {"TrackType": "KyUICinematicOwnerFloatPropertyTrack", "Property Name": "Horizontal Ratio", "Keys": [
              {"KeyType": "KyTimelineFloatPropertyKey", "Time": 0.0, "Value": 1},
              {"KeyType": "KyTimelineFloatPropertyKey", "Time": 2.0, "Value": 0}]},
            {"TrackType": "KyTimelineNoteTrack", "Keys": [
              {"KeyType": "KyUICinematicOwnerPlug", "Time": 0.5, "Plug Name": "Pause"}]}]})");
    finish();
    owner->start();
    // One step of 1.0 s passes the plug at 0.5 s, which pauses the owner, yet the step is
    // finished: the ratio goes from 1 to 0 over 2 s and stands at 0.5.
    owner->tick(1.0f);
    EXPECT_FLOAT_EQ(cinematic().getAnchor().horizontalRatio, 0.5f);
    EXPECT_TRUE(owner->isPaused()) << "the owner's own plug fired";
}

TEST_F(KyUICinematicPlay, DrawSendsTheDrawEventToEveryLayer) {
    make(R"({"LayerType": "KyUICinematicOwnerActor", "Name": "A"},
            {"LayerType": "KyUICinematicEntityActor", "Name": "B"})");
    finish();
    int reached = 0;
    // Each layer has its own event map, so the handler is registered once per layer, here on two
    // different layer classes; a count of 2 means both were reached.
    for (KyTimelineLayer* layer : cinematic().getLayers())
        layer->getEventMap().registerHandler("OnUIDraw", [&reached](const KyParams&) { ++reached; });
    owner->start();
    // Events are sent by the hash of their name, so this string must be spelled exactly as in the
    // registration above.
    owner->handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(reached, 2);
    owner->stop(false);
    owner->handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(reached, 2) << "not drawn while stopped";
}
