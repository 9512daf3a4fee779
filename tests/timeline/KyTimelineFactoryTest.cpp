// The timeline factory: one registry per kind, display names, replacement
// on a second registration, the program's order, the editor's DB checks.
#include "KyStartupParams.h"
#include "KyTimelineKey.h"
#include "KyTimelineLayer.h"
#include "KyTimelineTrack.h"
#include "KyTimelineTransformLayer.h"

#include "KyTimelineTestSupport.h"

#include <cstring>

namespace {
// Exercises the timeline factory by class name: the name picks a registered create function, and
// the new object comes back pointing at its parent. Each test that needs a factory builds its own
// through KyTimelineTestFactory, so a replaced entry or an installed database ends with that test.
// Created objects are not handed to any list, so the tests delete them themselves. OtherLayer
// serves as the replacement class in the second registration test, while the order test reads the
// registry directly without a factory. The editor test also changes startup parameters shared by
// the whole process and has to put them back.
class OtherLayer : public KyTimelineLayer {
public:
    static KyTimelineLayer* create() { return new OtherLayer(); }
};
}  // namespace

TEST(KyTimelineFactory, CreatesByClassNameWithinEachKindOnly) {
    KyTimelineTestFactory types;
    KyTimelineFactory* factory = types.factory.get();
    KyTimeline timeline;
    KyTimelineLayer* layer = factory->createLayer(&timeline, "KyTimelineTransformLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isA<KyTimelineTransformLayer>());
    EXPECT_EQ(layer->getTimeline(), &timeline);
    EXPECT_TRUE(layer->getTracks().empty());  // not added anywhere

    // Layers, tracks and keys are looked up separately: a track name asked for as a layer gives
    // null, the same answer as for an empty or null name.
    EXPECT_EQ(factory->createLayer(&timeline, "KyTimelinePositionTrack"), nullptr);
    EXPECT_EQ(factory->createLayer(&timeline, ""), nullptr);
    EXPECT_EQ(factory->createLayer(&timeline, nullptr), nullptr);
    EXPECT_EQ(factory->createTrack(layer, "KyTimelineTransformLayer"), nullptr);
    KyTimelineTrack* track = factory->createTrack(layer, "KyTimelinePositionTrack");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getLayer(), layer);
    KyTimelineKey* key = factory->createKey(track, "KyCinematicNoteFadeIn");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->getTrack(), track);
    EXPECT_STREQ(key->getDisplayName(), "Fade In");
    EXPECT_TRUE(key->isInstant());
    // Creation only sets the pointer to the parent, so the test owns all three objects and frees
    // them from the key upwards.
    delete key;
    delete track;
    delete layer;

    EXPECT_STREQ(factory->getKeyDisplayName("KyCinematicNoteFadeIn"), "Fade In");
    EXPECT_STREQ(factory->getKeyDisplayName("KyCinematicCameraShake"), "Shake");
    // The key lookup does not see layer names, and an unknown name gives an empty string, not
    // null, so the result can be compared or printed directly.
    EXPECT_STREQ(factory->getKeyDisplayName("KyTimelineTransformLayer"), "");
    // Base classes are not registered.
    EXPECT_EQ(factory->createKey(nullptr, "KyTimelineNoteKey"), nullptr);
    EXPECT_EQ(factory->createLayer(&timeline, "KyCinematicActor"), nullptr);
}

TEST(KyTimelineFactory, ASecondRegistrationReplacesTheFirst) {
    KyTimelineTestFactory types;
    KyTimelineFactory* factory = types.factory.get();
    // Taken before registering again: the class name identifies an entry, so the second call must
    // overwrite it and leave the count as it was.
    const int32_t count = factory->getLayerTypeCount();
    factory->registerLayerType("KyTimelineTransformLayer", "Other", &OtherLayer::create);
    EXPECT_EQ(factory->getLayerTypeCount(), count);
    EXPECT_STREQ(factory->getLayerDisplayName("KyTimelineTransformLayer"), "Other");
    KyTimeline timeline;
    KyTimelineLayer* layer = factory->createLayer(&timeline, "KyTimelineTransformLayer");
    // OtherLayer derives directly from KyTimelineLayer, so the failed isA proves that the new
    // create function ran, not only that the display name changed.
    EXPECT_FALSE(layer->isA<KyTimelineTransformLayer>());
    delete layer;
}

TEST(KyTimelineFactory, TheTableKeepsTheRegistrationOrder) {
    KyTypeRegistry registry;
    registerTimelineTypes(registry);
    const auto& types = registry.getTimelineTypes();
    const char* expected[] = {"KyTimelineTransformLayer", "KyTimelineNoteTrack", "KyTimelinePositionTrack",
                              "KyTimelineRotationTrack", "KyTimelineRotFlightTrack", "KyTimelineOrbitTrack",
                              "KyTimelineAttachTrack", "KyTimelineAttachToKey", "KyTimelineRotLookAtTrack",
                              "KyTimelineSetLookAtTargetKey"};
    // An ASSERT, because the loop indexes the table: a table that is too short must end the test
    // before anything is read past its end.
    ASSERT_GE(types.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_STREQ(types[i].className, expected[i]) << i;
    // The actors, their tracks and keys follow the property keys (from the
    // 29th registration on); the UI cinematics close the engine's list.
    const char* actors[] = {
        "KyCinematicPfxActor", "KyCinematicSfxActor", "KyCinematicPropActor", "KyCinematicSkinnedPropActor",
        "KyCinematicCameraActor", "KyCinematicExplosionActor", "KyCinematicCoronaActor", "KyCinematicPointWaveActor",
        "KyCinematicEntityActor", "KyCinematicEntityFloatPropertyTrack", "KyCinematicEntityIntPropertyTrack",
        "KyCinematicEntityBoolPropertyTrack", "KyCinematicEntityColorPropertyTrack",
        "KyCinematicEntityRectPropertyTrack", "KyCinematicEntityVector2PropertyTrack",
        "KyCinematicEntityVector3PropertyTrack", "KyCinematicEntityPlug", "KyCinematicNoteStart",
        "KyCinematicNoteStop", "KyCinematicNoteKill", "KyCinematicNoteShow", "KyCinematicNoteHide",
        "KyCinematicNoteFadeIn", "KyCinematicNoteFadeOut", "KyCinematicNoteKeyOff", "KyCinematicAnimationTrack",
        "KyCinematicStartAnimationKey", "KyCinematicBlendAnimationKey", "KyCinematicCameraShake"};
    // The first actor is registration 29, which is index 28. With 29 names the loop reads indices
    // 28 to 56, so the table needs at least 57 entries.
    ASSERT_GE(types.size(), 28 + std::size(actors));
    for (size_t i = 0; i < std::size(actors); ++i) EXPECT_STREQ(types[28 + i].className, actors[i]) << 29 + i;
    EXPECT_STREQ(types.back().className, "KyUICinematicOwnerPlug");
}

TEST(KyTimelineFactory, EditorModeAllowsOnlyWhatTheDatabaseLists) {
    KyTimelineTestFactory types;
    KyTimelineFactory* factory = types.factory.get();
    // The parameters are process-wide, so a copy is kept and written back at the end; otherwise
    // editor mode would stay on for later tests.
    KyStartupParams saved = KyStartupParams::current();
    KyStartupParams::current().editorMode = true;
    KyTimeline timeline;
    EXPECT_EQ(factory->createLayer(&timeline, "KyTimelineTransformLayer"), nullptr);  // no DB: nothing

    // The nesting is timeline, layer class, track class, then an array of key classes.
    // KyTimelineNoteTrack stands only under KyTimelineLayer, so a transform layer gets it by the
    // lookup going on to its base class.
    factory->setDatabase(parse(R"({"KyTimeline": {"KyTimelineLayer": {"KyTimelineNoteTrack": []},
        "KyTimelineTransformLayer": {"KyTimelinePositionTrack": ["KyTimelinePositionKey"]}}})"));
    KyTimelineLayer* layer = factory->createLayer(&timeline, "KyTimelineTransformLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(factory->createLayer(&timeline, "KyCinematicCameraActor"), nullptr);
    KyTimelineTrack* notes = factory->createTrack(layer, "KyTimelineNoteTrack");  // through the base class
    KyTimelineTrack* positions = factory->createTrack(layer, "KyTimelinePositionTrack");
    EXPECT_NE(notes, nullptr);
    ASSERT_NE(positions, nullptr);
    // Refused although the class is registered, because neither the transform layer's entry nor
    // its base class's entry lists it.
    EXPECT_EQ(factory->createTrack(layer, "KyTimelineRotationTrack"), nullptr);
    positions->setLayer(layer);
    layer->setTimeline(&timeline);
    KyTimelineKey* key = factory->createKey(positions, "KyTimelinePositionKey");
    EXPECT_NE(key, nullptr);
    // Key names are checked against the list under their own track, and the position track lists
    // only KyTimelinePositionKey.
    EXPECT_EQ(factory->createKey(positions, "KyTimelineRotationKey"), nullptr);
    KyStartupParams::current() = saved;
    delete key;
    delete notes;
    delete positions;
    delete layer;
}
