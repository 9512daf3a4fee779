// The effect actors: the particle actor keeps one instance per play and
// restarts it, the sound actor plays one event at a time with its volume
// from decibels, the point-wave actor holds every wave it made until the
// wave expires or the cinematic stops, the corona shows and hides.
#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyAlEventInstance.h"
#include "KyAudioFixture.h"
#include "KyCinematic.h"
#include "KyCinematicCoronaActor.h"
#include "KyCinematicPfxActor.h"
#include "KyCinematicPointWaveActor.h"
#include "KyCinematicSfxActor.h"
#include "KyFrameManagers.h"
#include "KyJsonReader.h"
#include "KyPfx.h"
#include "KyPfxSystemInstance.h"
#include "KyViewportManager.h"
#include "KyWater.h"

#include "KyTimelineTestSupport.h"

#include <string>

namespace {
// A burst of quads that live two seconds.
const char kEffectGroup[] = R"({"ChildNodes": {"Burst": {"Type": "KyPfxSystem", "BaseType": "system",
  "ChildNodes": {"Quads": {"Type": "KyPfxQuadPattern", "BaseType": "pattern",
    "Properties": {"Max Particle Count": 16},
    "ChildNodes": {"Emit": {"Type": "KyPfxEmitQuadFountainBurst", "BaseType": "process",
      "Properties": {"Particle Count": 8, "Min Lifespan": 2.0, "Max Lifespan": 2.0}}}}}}}})";

// Both arguments are pasted into the JSON as they are. The properties land right before "Tracks",
// so they must be empty or end with a comma; the keys fill an array, so they must not end with
// one.
std::string pfxCinematic(const char* actorProperties, const char* keys) {
    return std::string(R"({"Total Time": 10, "Layers": [{"LayerType": "KyCinematicPfxActor", "Pfx Name": "Burst", )") +
           actorProperties + R"("Tracks": [{"TrackType": "KyTimelineNoteTrack", "Keys": [)" + keys + "]}]}]}";
}

class KyCinematicPfxActors : public ::testing::Test {
protected:
    // The effect group has to be in place before play(), because the actor looks up "Burst" by
    // name. The JSON is first parsed into a document and then baked into the container form that
    // addEffectGroup() reads.
    void SetUp() override {
        pfx.create();
        ASSERT_TRUE(pfx->init());
        KyJsonContainer doc;
        ASSERT_TRUE(KyJsonReader().loadFromString(doc, kEffectGroup));
        const KyFastContainerData baked(doc);
        ASSERT_TRUE(pfx->addEffectGroup("Test", baked.getRoot()));
        draws.create();
        viewports.create();
        ASSERT_TRUE(viewports->init());
        viewports->setViewportCount(1);
    }
    // start() has run by the time this returns, so keys at time 0 have fired already. The loaded
    // data is kept in a member for the rest of the test.
    KyCinematicPfxActor* play(const std::string& json) {
        data = loadTimeline(cinematic, json.c_str());
        cinematic.start();
        return layerAs<KyCinematicPfxActor>(cinematic, 0);
    }
    // The cinematic is declared after the effect, draw and viewport managers and so is destroyed
    // before them. An actor that still holds an instance or a registered draw component can then
    // let go of it while they exist.
    KyFrameManagers managers;
    KyTimelineTestFactory types;
    KyScopedComponent<KyPfx> pfx;
    KyScopedComponent<Ky3dDrawManager> draws;
    KyScopedComponent<KyViewportManager> viewports;
    KyCinematic cinematic;
    std::unique_ptr<KyFastContainerData> data;
};
}  // namespace

TEST_F(KyCinematicPfxActors, StopOrKillThenStartRestartsTheSameInstance) {
    KyCinematicPfxActor* actor = play(pfxCinematic("", R"(
        {"KeyType": "KyCinematicNoteStart", "Time": 0.5}, {"KeyType": "KyCinematicNoteStop", "Time": 1.0},
        {"KeyType": "KyCinematicNoteStart", "Time": 1.5}, {"KeyType": "KyCinematicNoteKill", "Time": 2.0},
        {"KeyType": "KyCinematicNoteStart", "Time": 2.5})"));
    KyPfxSystemInstance* instance = actor->getInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getState(), KyPfxSystemInstance::kIdle) << "no \"Initially Active\": waits for Start";
    // One key time, with the instance state and the presence of live particles expected after that
    // key and one build tick.
    struct Step {
        float time;
        KyPfxSystemInstance::State state;
        bool particles;
    };
    // Stop and Kill differ in what they leave behind. At 1.0 the emitter is stopping, but its
    // quads live 2 s and have aged only a few tenths, as each step builds just 0.1 s, so they are
    // still drawn. At 2.0 Kill removes them at once and the instance is idle.
    for (const Step& s : {Step{0.5f, KyPfxSystemInstance::kRunning, true}, Step{1.0f, KyPfxSystemInstance::kStopping, true},
                          Step{1.5f, KyPfxSystemInstance::kRunning, true}, Step{2.0f, KyPfxSystemInstance::kIdle, false},
                          Step{2.5f, KyPfxSystemInstance::kRunning, true}}) {
        // advance() takes a position on the cinematic's clock, tickBuild() a time step. The effect
        // therefore ages by 0.1 s per step here, however far apart the keys are.
        cinematic.advance(s.time);
        actor->tickBuild(0.1f);
        EXPECT_EQ(actor->getInstance(), instance) << s.time;
        EXPECT_EQ(instance->getState(), s.state) << s.time;
        EXPECT_EQ(instance->getParticleCount() > 0, s.particles) << s.time;
        EXPECT_EQ(actor->getDrawComponent().isRegistered(), s.particles) << "drawn only with live particles, " << s.time;
        // The instance's own clock must read one tick after each Start, which shows that it was
        // rewound. If Start only resumed it, the time would grow from one Start to the next.
        if (s.state == KyPfxSystemInstance::kRunning) EXPECT_NEAR(instance->getCurrentTime(), 0.1f, 1e-5f) << s.time;
    }
    cinematic.stop();
    // The instance is kept across Stop and Kill keys, but the end of the cinematic gives it up.
    EXPECT_EQ(actor->getInstance(), nullptr);
    EXPECT_FALSE(actor->getDrawComponent().isRegistered());
}

TEST_F(KyCinematicPfxActors, WithoutStartKeyOrInitiallyActiveNothingIsDrawn) {
    // The two rounds differ in the flag alone and have no keys, so what is drawn can come only
    // from "Initially Active".
    for (const bool active : {false, true}) {
        KyCinematic local;
        const std::string json = pfxCinematic(active ? R"("Initially Active": true, )" : R"("Initially Active": false, )", "");
        auto holder = loadTimeline(local, json.c_str());
        local.start();
        auto* actor = layerAs<KyCinematicPfxActor>(local, 0);
        // Five frames reach 0.5 s, well inside the 2 s the quads live, so in the active round the
        // burst cannot have died out before the checks.
        for (int frame = 1; frame <= 5; ++frame) {
            local.advance(frame * 0.1f);
            actor->tickBuild(0.1f);
        }
        // The instance exists in both rounds. The inactive one draws nothing because it has no
        // particles, not because the effect was not found.
        ASSERT_NE(actor->getInstance(), nullptr);
        EXPECT_EQ(actor->getInstance()->getParticleCount() > 0, active) << active;
        EXPECT_EQ(actor->getDrawComponent().isRegistered(), active) << active;
        local.stop();
    }
}

TEST_F(KyCinematicPfxActors, AnUnknownEffectLeavesTheActorWithoutInstance) {
    // Three paths meet the missing instance here: the initial activation and the Start key at 0
    // during start(), and the Kill key when the clock reaches 0.2. The build tick after them has
    // to cope with it too.
    KyCinematicPfxActor* actor = play(R"({"Layers": [{"LayerType": "KyCinematicPfxActor", "Pfx Name": "Missing",
        "Initially Active": true, "Tracks": [{"TrackType": "KyTimelineNoteTrack", "Keys": [
        {"KeyType": "KyCinematicNoteStart", "Time": 0.0}, {"KeyType": "KyCinematicNoteKill", "Time": 0.1}]}]}]})");
    cinematic.advance(0.2f);
    actor->tickBuild(0.1f);
    EXPECT_EQ(actor->getInstance(), nullptr);
    EXPECT_FALSE(actor->getDrawComponent().isRegistered());
}

namespace {
class KyCinematicSfxActors : public AudioFixture {
protected:
    // The properties follow the same rule as above: empty or ending with a comma. The keys give
    // Start at 1 and 2, Stop at 3 and Start at 4, and the position track holds the actor at X 4.
    KyCinematicSfxActor* play(const char* actorProperties) {
        const std::string json = std::string(R"({"Total Time": 10, "Layers": [{"LayerType": "KyCinematicSfxActor",
            "Sfx Name": "Tone3d", )") + actorProperties + R"("Tracks": [
            {"TrackType": "KyTimelinePositionTrack", "Keys": [
              {"KeyType": "KyTimelinePositionKey", "Time": 0, "Pos X": 4, "Pos Y": 0, "Pos Z": 0}]},
            {"TrackType": "KyTimelineNoteTrack", "Keys": [
              {"KeyType": "KyCinematicNoteStart", "Time": 1.0}, {"KeyType": "KyCinematicNoteStart", "Time": 2.0},
              {"KeyType": "KyCinematicNoteStop", "Time": 3.0}, {"KeyType": "KyCinematicNoteStart", "Time": 4.0}]}]}]})";
        data = loadTimeline(cinematic, json.c_str());
        cinematic.start();
        return layerAs<KyCinematicSfxActor>(cinematic, 0);
    }
    // These members are destroyed before the AudioFixture base, so the cinematic is gone before
    // the audio side is taken down.
    KyTimelineTestFactory types;
    KyCinematic cinematic;
    std::unique_ptr<KyFastContainerData> data;
};
}  // namespace

TEST_F(KyCinematicSfxActors, StartPlaysOneEventAtATimeAtTheActor) {
    ASSERT_NE(loadBank(), nullptr);
    KyCinematicSfxActor* actor = play("");
    EXPECT_EQ(actor->getEvent().getInstance(), nullptr) << "a sound does not start by itself";
    cinematic.advance(1.0f);
    KyAlEventInstance* first = actor->getEvent().getInstance();
    ASSERT_NE(first, nullptr);
    audio->update();
    EXPECT_EQ(first->getPlaybackState(), KyAudioPlaybackState::Playing);
    EXPECT_FLOAT_EQ(first->get3DAttributes().position.x, 4.0f);
    cinematic.advance(2.0f);
    EXPECT_EQ(actor->getEvent().getInstance(), first) << "a second Start neither restarts nor stacks";
    cinematic.advance(3.0f);
    // The actor drops its pointer as soon as the Stop key fires, while the instance itself lives
    // on to fade out. That is why the checks below go through the saved pointer, and why they run
    // before another audio update.
    EXPECT_EQ(actor->getEvent().getInstance(), nullptr);
    EXPECT_TRUE(first->isReleased());
    EXPECT_EQ(first->getPlaybackState(), KyAudioPlaybackState::Stopping) << "stopped with fade-out";
    cinematic.advance(4.0f);
    KyAlEventInstance* again = actor->getEvent().getInstance();
    ASSERT_NE(again, nullptr) << "after Stop a Start plays anew";
    // Being unreleased is what tells this instance from the first one, which was released at 3 s.
    // Comparing addresses would prove less, since memory can be reused.
    EXPECT_FALSE(again->isReleased());
    cinematic.stop();
    EXPECT_EQ(actor->getEvent().getInstance(), nullptr);
}

TEST_F(KyCinematicSfxActors, VolumeInDecibelsAppliesOnlyBelowZero) {
    ASSERT_NE(loadBank(), nullptr);
    struct Case {
        const char* properties;
        float volume;
    };
    // Decibels turn into a linear volume as 10^(dB / 20): -6 gives 10^-0.3 = 0.501187, and 0
    // leaves the volume at 1.
    for (const Case& c : {Case{R"("Sfx Vol DB": -6, )", 0.501187f}, Case{R"("Sfx Vol DB": 0, )", 1.0f}}) {
        KyCinematic fresh;
        auto json = std::string(R"({"Layers": [{"LayerType": "KyCinematicSfxActor", "Sfx Name": "Tone3d", )") +
                    c.properties + R"("Tracks": [{"TrackType": "KyTimelineNoteTrack", "Keys": [
                      {"KeyType": "KyCinematicNoteStart", "Time": 0}]}]}]})";
        auto holder = loadTimeline(fresh, json.c_str());
        fresh.start();
        // The Start key is at 0, so the event exists right after start() and no advance is needed.
        KyAlEventInstance* instance = layerAs<KyCinematicSfxActor>(fresh, 0)->getEvent().getInstance();
        ASSERT_NE(instance, nullptr) << c.properties;
        EXPECT_NEAR(instance->getVolume(), c.volume, 1e-6f) << c.properties;
        fresh.stop();
    }
}

namespace {
// The water is declared before the cinematic and so outlives it. Waves that are still held when
// the cinematic is destroyed can be taken out of a living manager.
class KyCinematicPointWaves : public ::testing::Test {
protected:
    void SetUp() override {
        water.create();
        ASSERT_TRUE(water->init(false));
    }
    KyTimelineTestFactory types;
    KyScopedComponent<KyWater> water;
    KyCinematic cinematic;
    std::unique_ptr<KyFastContainerData> data;
};
}  // namespace

TEST_F(KyCinematicPointWaves, EveryStartAddsAWaveAndTheStopRemovesThoseAlive) {
    // Two groups of keys: three spread over 0.1 to 0.3, which a single advance passes together,
    // and two at exactly 5.0. The first group is left to expire, the second is cut off by the
    // stop.
    data = loadTimeline(cinematic, R"({"Total Time": 10, "Layers": [{"LayerType": "KyCinematicPointWaveActor",
        "Falloff Time": 0.5, "Range Start": 1, "Range End": 3, "Speed": 10, "Tracks": [
        {"TrackType": "KyTimelinePositionTrack", "Keys": [
          {"KeyType": "KyTimelinePositionKey", "Time": 0, "Pos X": 7, "Pos Y": -2, "Pos Z": 0}]},
        {"TrackType": "KyTimelineNoteTrack", "Keys": [{"KeyType": "KyCinematicNoteStart", "Time": 0.1},
          {"KeyType": "KyCinematicNoteStart", "Time": 0.2}, {"KeyType": "KyCinematicNoteStart", "Time": 0.3},
          {"KeyType": "KyCinematicNoteStart", "Time": 5.0}, {"KeyType": "KyCinematicNoteStart", "Time": 5.0}]}]}]})");
    cinematic.start();
    auto* actor = layerAs<KyCinematicPointWaveActor>(cinematic, 0);
    cinematic.advance(0.3f);
    ASSERT_EQ(actor->getWaves().size(), 3u);
    EXPECT_EQ(water->getWaveCount(), 3);
    for (const KyWaterPointWave* wave : actor->getWaves()) EXPECT_FALSE(wave->isExpired());
    // Past every wave's lifetime the water drops them and the actor lets go.
    for (int i = 0; i < 10; ++i) water->tick(0.5f);
    // Only the water was ticked, 10 * 0.5 = 5 s, while the cinematic's clock still stands at 0.3.
    // The actor's list was therefore emptied from the water's side; if the actor kept the
    // pointers, they would outlast their waves.
    EXPECT_TRUE(actor->getWaves().empty());
    EXPECT_EQ(water->getWaveCount(), 0);

    cinematic.advance(5.0f);
    // Keys with the same time are not merged: both Starts at 5.0 make a wave of their own.
    ASSERT_EQ(actor->getWaves().size(), 2u);
    EXPECT_EQ(water->getWaveCount(), 2);
    cinematic.stop();
    EXPECT_TRUE(actor->getWaves().empty());
    EXPECT_EQ(water->getWaveCount(), 0) << "the stop removes the waves still running";
}

TEST(KyCinematicCorona, ShowsAtStartWhenInitiallyVisibleAndFollowsShowAndHide) {
    KyFrameManagers managers;
    KyTimelineTestFactory types;
    // Made before the cinematic and therefore destroyed after it, so the corona's draw component
    // never outlives the manager it registers with.
    KyScopedComponent<Ky3dDrawManager> draws(std::in_place);
    KyCinematic cinematic;
    auto data = loadTimeline(cinematic, R"({"Total Time": 5, "Layers": [{"LayerType": "KyCinematicCoronaActor",
        "Initially Visible": false, "Query Radius": 2, "Tracks": [
        {"TrackType": "KyTimelinePositionTrack", "Keys": [
          {"KeyType": "KyTimelinePositionKey", "Time": 0, "Pos X": 10, "Pos Y": 0, "Pos Z": 3}]},
        {"TrackType": "KyTimelineNoteTrack", "Keys": [{"KeyType": "KyCinematicNoteShow", "Time": 1},
          {"KeyType": "KyCinematicNoteHide", "Time": 2}]}]}]})");
    cinematic.start();
    auto* corona = layerAs<KyCinematicCoronaActor>(cinematic, 0);
    EXPECT_FALSE(corona->isVisible());
    // Visibility and registration change together in this test: a hidden corona is not in the draw
    // manager at all, rather than being registered and skipped.
    EXPECT_FALSE(corona->getDrawComponent().isRegistered());
    cinematic.advance(1.0f);
    EXPECT_TRUE(corona->isVisible());
    EXPECT_TRUE(corona->getDrawComponent().isRegistered());
    const KyAabb& box = corona->getDrawComponent().getBounds();
    // The bounds reach the query radius of 2 around the actor's position (10, 0, 3): the lowest X
    // is 10 - 2 = 8 and the highest Z is 3 + 2 = 5.
    EXPECT_FLOAT_EQ(box.min.x, 8.0f);
    EXPECT_FLOAT_EQ(box.max.z, 5.0f);
    cinematic.advance(2.0f);
    EXPECT_FALSE(corona->isVisible());
    EXPECT_FALSE(corona->getDrawComponent().isRegistered());
}

TEST_F(KyCinematicPointWaves, ACinematicDestroyedWhilePlayingTakesItsWavesAlong) {
    // On the heap because the test is about the last reference going away: the removeRef() below
    // destroys the cinematic while it is still playing.
    auto* doomed = new KyCinematic();
    auto holder = loadTimeline(*doomed, R"({"Layers": [{"LayerType": "KyCinematicPointWaveActor", "Tracks": [
        {"TrackType": "KyTimelineNoteTrack", "Keys": [{"KeyType": "KyCinematicNoteStart", "Time": 0}]}]}]})");
    doomed->start();
    ASSERT_EQ(water->getWaveCount(), 1);
    doomed->removeRef();  // no stop: a level released mid-play
    EXPECT_EQ(water->getWaveCount(), 0);
    // These 10 s of steps give a leftover wave time to expire and report to its actor, which would
    // then touch freed memory.
    for (int i = 0; i < 20; ++i) water->tick(0.5f);  // nothing calls back into the gone actor
}
