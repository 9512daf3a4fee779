// Cinematic actors: note keys reach the actor's event map, the world
// helpers follow the cinematic's root, note plugs execute script plugs, and
// the camera actor broadcasts its frame, holds one viewport and shakes.
#include "KyCinematic.h"
#include "KyCinematicActor.h"
#include "KyCinematicCameraActor.h"
#include "KyCinematicCameraShake.h"
#include "KyCinematicNotePlug.h"
#include "KyEntity.h"
#include "KyExpectVecNear.h"
#include "KyFrameManagers.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTimelineTrack.h"
#include "KyViewportManager.h"

#include "KyTimelineTestSupport.h"

#include <string>
#include <vector>

namespace {
// LoggingActor instances and their handlers all append here, so the log shows the order across
// event handlers and onStarted(). SetUp() clears it, because entries left by an earlier test in
// the same process would break the exact comparisons.
std::vector<std::string> g_log;

class LoggingActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new LoggingActor(); }
    LoggingActor() {
        // The lambda copies the pointer, not the text. That holds because the names are string
        // literals, which live as long as the program. "Kill" is left out of the list on purpose
        // of the first test: its key fires without leaving an entry.
        for (const char* name : {"Start", "Stop", "FadeIn"})
            getEventMap().registerHandler(name, [name](const KyParams&) { g_log.push_back(name); });
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStarted() override { g_log.push_back("onStarted"); }
};
const KyTypeRecord LoggingActor::kTypeRecord{"LoggingActor", &KyCinematicActor::kTypeRecord};

// A plug key aimed at one fixed entity.
class FixedPlug : public KyCinematicNotePlug {
public:
    // Static because create() takes no arguments and the keys are built from the loaded data, so a
    // test has no earlier chance to hand one its entity. Set it before start() when a key sits at
    // time 0, and reset it before the entity goes away.
    static KyEntity* target;
    static KyTimelineKey* create() { return new FixedPlug(); }
    KyEntity* getTargetEntity() const override { return target; }
};
KyEntity* FixedPlug::target = nullptr;

class ScriptTarget : public KyEntity {
public:
    // Three plugs that differ in one respect each: "Go" is an input without parameters, "WithArg"
    // an input that takes an int, "Out" an output. Of these the note plug test expects "Go" alone
    // among the choices, so the other two must stay for that check to mean something.
    ScriptTarget() : KyEntity(0) {
        script = addComponent(new KyScriptComponent(this, 100, true));
        script->addInputPlug("Go", KyParamDecl(), [this](const KyParams&) {
            ++runs;
            return KyRetVal::none();
        });
        script->addInputPlug("WithArg", KyParamDecl(1, KyParams::kInt), [](const KyParams&) { return KyRetVal::none(); });
        script->addOutputPlug("Out", KyParamDecl());
    }
    KyScriptComponent* script;
    int runs = 0;
};

class KyCinematicActors : public ::testing::Test {
protected:
    // The two test types have to be registered before a test loads its timeline, since the data
    // refers to them by these names.
    void SetUp() override {
        g_log.clear();
        types.factory.get()->registerLayerType("LoggingActor", "Log", &LoggingActor::create);
        types.factory.get()->registerKeyType("FixedPlug", "Plug", &FixedPlug::create);
    }
    // Members are destroyed in reverse order, so the cinematic goes while the factory and the
    // managers still exist. Keep it declared after them.
    KyFrameManagers managers;
    KyTimelineTestFactory types;
    KyCinematic cinematic;
    std::unique_ptr<KyFastContainerData> data;
};
}  // namespace

TEST_F(KyCinematicActors, AStartKeyAtZeroFiresDuringStartBeforeOnStarted) {
    // The Start key stands last in the data but is due first, so the expected log follows key
    // times and not the order in the file. FadeIn and Stop share 1.0, where the file order
    // decides.
    data = loadTimeline(cinematic, R"({"Layers": [{"LayerType": "LoggingActor", "Tracks": [
        {"TrackType": "KyTimelineNoteTrack", "Keys": [
          {"KeyType": "KyCinematicNoteFadeIn", "Time": 1.0}, {"KeyType": "KyCinematicNoteStop", "Time": 1.0},
          {"KeyType": "KyCinematicNoteKill", "Time": 1.0}, {"KeyType": "KyCinematicNoteStart", "Time": 0.0}]}]}]})");
    cinematic.start();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Start", "onStarted"}));
    cinematic.advance(1.0f);  // both keys at 1 s, in load order; "Kill" has no handler here
    EXPECT_EQ(g_log, (std::vector<std::string>{"Start", "onStarted", "FadeIn", "Stop"}));
}

TEST_F(KyCinematicActors, WorldHelpersComposeWithTheRootTransform) {
    data = loadTimeline(cinematic, R"({"Layers": [{"LayerType": "LoggingActor", "Tracks": [
        {"TrackType": "KyTimelinePositionTrack", "Ease In": false, "Ease Out": false, "Keys": [
          {"KeyType": "KyTimelinePositionKey", "Time": 0.0, "Pos X": 1.0},
          {"KeyType": "KyTimelinePositionKey", "Time": 1.0, "Pos X": 3.0}]}]}]})");
    // The root turns by 1.5707964 radians, a quarter turn, and then gets its translation. The turn
    // moves a vector off the X axis, so a helper that forgot the rotation would miss the expected
    // value clearly.
    KyMatrix root = KyMathUtil::eulerAnglesToMatrix({0.0f, 0.0f, 1.5707964f});
    root.setTranslation({10.0f, 0.0f, 0.0f});
    cinematic.setRootTransform(root);
    auto* actor = layerAs<LoggingActor>(cinematic, 0);
    cinematic.start();
    cinematic.advance(0.5f);
    // With easing off, X at 0.5 s is 1 + 0.5 * (3 - 1) = 2, and the velocity is (3 - 1) / 1 = 2 as
    // well. Both start as (2, 0, 0), but the position goes through transformPoint and takes the
    // root's offset of 10, while the velocity goes through transformDirection and must not.
    expectVecNear(actor->getWorldPosition(), root.transformPoint({2.0f, 0.0f, 0.0f}), 1e-5f);
    expectVecNear(actor->getWorldVelocity(), root.transformDirection({2.0f, 0.0f, 0.0f}), 1e-5f);
    expectVecNear(actor->getWorldTransform().getTranslation(), actor->getWorldPosition(), 1e-5f);
    EXPECT_EQ(actor->getOwnerEntity(), nullptr);
}

TEST_F(KyCinematicActors, NotePlugsExecuteThePlugTheyName) {
    ScriptTarget target;
    FixedPlug::target = &target;
    // All three keys are due at 0 and fire within start(): one names a real plug, one an unknown
    // plug, one has no name. A count of 1 afterwards means the last two ran nothing.
    data = loadTimeline(cinematic, R"({"Layers": [{"LayerType": "LoggingActor", "Tracks": [
        {"TrackType": "KyTimelineNoteTrack", "Keys": [
          {"KeyType": "FixedPlug", "Time": 0.0, "Plug Name": "Go"},
          {"KeyType": "FixedPlug", "Time": 0.0, "Plug Name": "Missing"},
          {"KeyType": "FixedPlug", "Time": 0.0}]}]}]})");
    const auto* key = static_cast<const FixedPlug*>(cinematic.getLayers()[0]->getTracks()[0]->getKeys()[0]);
    EXPECT_STREQ(key->getDisplayName(), "Go");
    EXPECT_STREQ(cinematic.getLayers()[0]->getTracks()[0]->getKeys()[2]->getDisplayName(), "???");
    std::vector<std::string> choices;
    key->listPlugChoices(choices);
    EXPECT_EQ(choices, (std::vector<std::string>{"Go"}));
    cinematic.start();
    EXPECT_EQ(target.runs, 1);
    FixedPlug::target = nullptr;
    // Stopping first lets the next start() pass the keys at 0 again. The count then stays at 1
    // because the target is null, not because the keys were skipped.
    cinematic.stop();
    cinematic.start();  // no target: nothing
    EXPECT_EQ(target.runs, 1);
}

namespace {
// Records what the camera broadcasts. The handlers capture this, so an instance must stay where it
// was built for as long as its map can be called.
struct CameraEvents {
    CameraEvents() {
        map.registerHandler("OnCinematicCameraStart", [this](const KyParams&) { names.push_back("start"); });
        map.registerHandler("OnCinematicCameraStop", [this](const KyParams&) { names.push_back("stop"); });
        map.registerHandler("OnCinematicCameraUpdate", [this](const KyParams& p) {
            names.push_back("update");
            // The accessor hands out parameters in sequence, so these reads must keep the order of
            // the broadcast: three vectors, then five floats.
            KyParams::KyAccessor read(p);
            position = read.getVector3();
            rotation = read.getVector3();
            velocity = read.getVector3();
            for (float& f : floats) f = read.getFloat();
        });
    }
    KyEventMap map;
    std::vector<std::string> names;
    KyVector3 position, rotation, velocity;
    // As the broadcast test checks them: near plane, far plane, vertical field of view in radians,
    // the time advanced to, and the "Total Time".
    float floats[5] = {};
};

// Without easing the camera covers 10 m along Y in 2 s, so at 1 s it is at Y 5 with a velocity of
// 5. The shake key waits at 2 s, which keeps it out of the broadcast test.
constexpr const char* kCamera = R"({"Total Time": 4.0, "Layers": [{"LayerType": "KyCinematicCameraActor",
    "Near Plane": 0.5, "Far Plane": 800.0, "Vertical FOV": 60.0, "Tracks": [
      {"TrackType": "KyTimelinePositionTrack", "Ease In": false, "Ease Out": false, "Keys": [
        {"KeyType": "KyTimelinePositionKey", "Time": 0.0},
        {"KeyType": "KyTimelinePositionKey", "Time": 2.0, "Pos Y": 10.0}]},
      {"TrackType": "KyTimelineNoteTrack", "Keys": [
        {"KeyType": "KyCinematicCameraShake", "Time": 2.0, "Magnitude": 1.0, "Duration": 0.0, "Falloff Time": 1.0,
         "Frequency": 3.0}]}]}]})";
}  // namespace

TEST_F(KyCinematicActors, TheCameraBroadcastsItsFrameAndHoldsOneViewport) {
    KyScopedComponent<KyViewportManager> viewports(std::in_place);
    viewports.get()->init();
    // Starts from two viewports so that both the drop to one during play and the return to two
    // after stop() can be seen.
    viewports.get()->setViewportCount(2);
    CameraEvents events;
    data = loadTimeline(cinematic, kCamera);
    cinematic.start();
    EXPECT_EQ(viewports.get()->getViewportCount(), 1);
    cinematic.advance(1.0f);
    // start() already sends one update after the start event; advance(1.0f) sends the second.
    EXPECT_EQ(events.names, (std::vector<std::string>{"start", "update", "update"}));
    expectVecNear(events.position, {0.0f, 5.0f, 0.0f}, 1e-5f);
    expectVecNear(events.velocity, {0.0f, 5.0f, 0.0f}, 1e-5f);
    EXPECT_FLOAT_EQ(events.floats[0], 0.5f);
    EXPECT_FLOAT_EQ(events.floats[1], 800.0f);
    EXPECT_NEAR(events.floats[2], 60.0f * 0.017453292f, 1e-6f);
    EXPECT_FLOAT_EQ(events.floats[3], 1.0f);
    EXPECT_FLOAT_EQ(events.floats[4], 4.0f);
    cinematic.stop();
    EXPECT_EQ(events.names.back(), "stop");
    EXPECT_EQ(viewports.get()->getViewportCount(), 2);
}

TEST_F(KyCinematicActors, AShakeFadesOutOverItsFalloff) {
    CameraEvents events;
    data = loadTimeline(cinematic, kCamera);
    auto* camera = layerAs<KyCinematicCameraActor>(cinematic, 0);
    cinematic.start();
    // The end is the key's time plus duration plus falloff: 2 + 0 + 1 = 3.
    cinematic.advance(2.0f);  // the key fires: start 2, end 3
    EXPECT_FLOAT_EQ(camera->getShakeStart(), 2.0f);
    EXPECT_FLOAT_EQ(camera->getShakeEnd(), 3.0f);
    for (float t : {2.0f, 2.25f, 2.5f, 2.9f, 3.0f, 3.5f}) {
        KyVector3 p, a;
        camera->applyShake(t, p, a);
        const float r = 3.0f - t;
        // Magnitude 1 times sin(remaining time * frequency 3), faded by the remaining share of the
        // 1 s falloff, times 0.5. At t = 2.5, r is 0.5 and the result is sin(1.5) * 0.5 * 0.5,
        // about 0.249. From t = 3 on it is exactly zero, so the times 3.0 and 3.5 check that the
        // sine does not carry on past the end.
        const float expected = t < 3.0f ? 1.0f * std::sin(r * 3.0f) * r * 0.5f : 0.0f;
        EXPECT_NEAR(p.z, expected, 1e-4f) << t;  // along the camera's up axis
        EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    }
    // A shake with no parameters clears everything: no shake.
    camera->getEventMap().dispatch("Shake", KyParams());
    EXPECT_EQ(camera->getShakeEnd(), 0.0f);
    EXPECT_EQ(camera->getShakeFrequency(), 0.0f);
}
