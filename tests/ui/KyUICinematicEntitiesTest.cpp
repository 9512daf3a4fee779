// The UI cinematic entities against a recording cinematic installed through
// the create hook: the script-driven entity's start, pause, stop and end
// with their outputs, and the transition entity's mapping of the screen's
// transitions onto the first and second half of its timeline.
#include "KyCustomTransitionComponent.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScriptComponent.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyUIAnchor.h"
#include "KyUICinematicEntity.h"
#include "KyUICinematicIF.h"
#include "KyUICinematicTransitionEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Records every call; running follows start and stop as a timeline's does.
class RecordingCinematic final : public KyUICinematicIF {
public:
    // A start while running leaves no trace, here and in the matching stop. The counts therefore
    // tell how often the state changed, not how often the entity called.
    void start() override {
        if (running) return;
        running = true;
        ++starts;
        calls.push_back("start");
    }
    void stop() override {
        if (!running) return;
        running = false;
        ++stops;
        calls.push_back("stop");
    }
    // The value is a point on the timeline and not a step: two ticks of 0.6 s over a length of 1 s
    // record 0.6 and 1.0. A call while stopped is dropped, so an advance before the start would be
    // missing from the list.
    void advance(float seconds) override {
        if (!running) return;
        advances.push_back(seconds);
        calls.push_back("advance");
    }
    float getTotalTime() const override { return totalTime; }
    bool isRunning() const override { return running; }
    // Counted apart from calls, so that drawing doesn't disturb the sequences the tests compare.
    void draw() override { ++draws; }
    KyUIAnchor& getAnchor() override { return anchor; }
    void setPlacement(float x, float y, float sx, float sy, float depth) override {
        placement = {x, y, sx, sy, depth};
    }
    // Only sets the flag and doesn't delete. The recording can still be read after its entity has
    // gone, and the fixture deletes it.
    void release() override { *released = true; }

    float totalTime = 2.0f;
    bool running = false;
    int starts = 0, stops = 0, draws = 0;
    std::vector<float> advances;
    std::vector<std::string> calls;
    std::vector<float> placement;
    KyUIAnchor anchor;
    // release() writes through this without a check, so the hook sets it before the entity gets
    // the cinematic.
    bool* released = nullptr;
};

// One recording cinematic per test, made by the hook for the entity under test.
RecordingCinematic* g_cinematic = nullptr;
// The hook is given only the entity and the component slot, so these globals carry its settings in
// and the result out. SetUp puts them back before each test.
bool g_released = false;
float g_totalTime = 2.0f;

// Stands in for the timeline's component: it keeps what its data says the
// total time is and checks, when deleted, that the cinematic went first.
class StandInTimelineComponent final : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;
    explicit StandInTimelineComponent(KyEntity* owner) : KyComponent(owner) {}
    // Runs while the entity is being destroyed. The flag must be set by then, which fixes the
    // order: release the cinematic, then delete the component.
    ~StandInTimelineComponent() override { EXPECT_TRUE(g_released) << "the cinematic is released before its component"; }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Timeline"; }
    // Reads straight from the component's own data, with no "Properties" level between. Without a
    // load the -1 below stays and the test sees it.
    void onLoad(const KyFastContainer& data) override { data["Total Time"].getValue(loadedTotal); }
    float loadedTotal = -1.0f;
};
// The first string is the class name, and it is also the key under which the entity's data holds
// this component's part.
const KyTypeRecord StandInTimelineComponent::kTypeRecord{"KyTimelineComponent", &KyComponent::kTypeRecord};
bool g_withComponent = false;

// The component goes back through the reference, null for none, and belongs to the entity from
// there on. Only the last cinematic made is remembered, so a test that makes a second one has to
// delete the first beforehand.
KyUICinematicIF* makeRecordingCinematic(KyEntity& owner, KyComponent*& component) {
    component = g_withComponent ? new StandInTimelineComponent(&owner) : nullptr;
    g_cinematic = new RecordingCinematic();
    g_cinematic->totalTime = g_totalTime;
    g_cinematic->released = &g_released;
    return g_cinematic;
}
}  // namespace

class KyUICinematicEntitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ticks.create();
        ASSERT_TRUE(m_ticks->init());
        g_released = false;
        g_totalTime = 2.0f;
        g_withComponent = false;
        // Must be in place before an entity is made, because the entities call it while they are
        // constructed.
        KyUICinematicIF::create = &makeRecordingCinematic;
        m_probe = new KyPlugProbe();
    }
    void TearDown() override {
        // The entities go first, as they still stop and release the cinematic that is deleted
        // below. The tick manager goes last because playing entities are registered with it. Some
        // tests have called preRelease themselves, so an entity has to bear a second call.
        for (KyEntity* e : m_entities) {
            e->preRelease();
            e->removeRef();
        }
        m_probe->removeRef();
        KyUICinematicIF::create = nullptr;
        delete g_cinematic;
        g_cinematic = nullptr;
        m_ticks.reset();
    }
    KyUICinematicEntity* player(float totalTime) {
        // The hook copies this while the entity is constructed, so setting it later would have no
        // effect on the cinematic.
        g_totalTime = totalTime;
        auto* e = new KyUICinematicEntity();
        m_entities.push_back(e);
        // Listens before postLoad, so that no output can be missed. Each output is recorded under
        // its own name, which is what events() returns.
        for (const char* out : {"OnStart", "OnStop", "OnEnded"}) m_probe->listen(&e->getScript(), out, out);
        e->postLoad();
        return e;
    }
    KyUICinematicTransitionEntity* transitioned(float totalTime) {
        g_totalTime = totalTime;
        auto* e = new KyUICinematicTransitionEntity();
        m_entities.push_back(e);
        e->postLoad();
        return e;
    }
    // Sends the screen's tick with the step as its one parameter. For the transition entity this
    // moves the transition only; the timeline follows in the entity's own tick().
    static void uiTick(KyEntity* e, float dt) {
        KyParams params;
        params.addFloat(dt);
        e->handleEvent(hashFnv32("OnUITick"), params);
    }
    std::vector<std::string> events() const { return m_probe->labels(); }

    KyScopedComponent<KyTickManager> m_ticks;
    KyPlugProbe* m_probe = nullptr;
    std::vector<KyEntity*> m_entities;
};

using Strings = std::vector<std::string>;

TEST_F(KyUICinematicEntitiesTest, ACinematicOfNoLengthEndsOnTheFirstTickThatMovesTime) {
    KyUICinematicEntity* e = player(0.0f);
    e->getScript().fire("Start");
    EXPECT_EQ(events(), Strings{"OnStart"});
    EXPECT_EQ(g_cinematic->starts, 1);
    // Through the tick manager: its first "Cinematics" step is the previous
    // frame's, 0, and moves nothing.
    m_ticks->setFixedStep(0.1f);
    m_ticks->tick();
    EXPECT_EQ(events(), Strings{"OnStart"});
    EXPECT_TRUE(e->isPlaying());
    // This tick brings the 0.1 s. The time is clamped to the length of 0, so the cinematic gets
    // one advance to 0 and is stopped in the same tick.
    m_ticks->tick();
    EXPECT_EQ(events(), (Strings{"OnStart", "OnStop", "OnEnded"}));
    EXPECT_FALSE(e->isPlaying());
    // The last advance comes before the stop; the other way round the recording would have dropped
    // it.
    EXPECT_EQ(g_cinematic->calls, (Strings{"start", "advance", "stop"}));
    EXPECT_EQ(g_cinematic->advances, std::vector<float>{0.0f});
    m_ticks->tick();
    EXPECT_EQ(events().size(), 3u) << "no longer registered once ended";
}

TEST_F(KyUICinematicEntitiesTest, TimeRunsClampedToTheTotalAndAnEndedCinematicReplaysFromZero) {
    KyUICinematicEntity* e = player(1.0f);
    e->start();
    e->tick(0.6f);
    e->tick(0.6f);
    // The second tick would reach 1.2 and is cut to the length of 1.0, which also ends the
    // cinematic.
    EXPECT_EQ(g_cinematic->advances, (std::vector<float>{0.6f, 1.0f}));
    EXPECT_EQ(events(), (Strings{"OnStart", "OnStop", "OnEnded"}));
    e->start();
    EXPECT_FLOAT_EQ(e->getTime(), 0.0f);
    e->tick(0.25f);
    // The new run counts from 0: 0.25 and not 1.25.
    EXPECT_FLOAT_EQ(g_cinematic->advances.back(), 0.25f);
    EXPECT_EQ(g_cinematic->starts, 2);
}

TEST_F(KyUICinematicEntitiesTest, PauseHoldsTheTimeAndStopThenStartPlaysFromZeroUnpaused) {
    KyUICinematicEntity* e = player(5.0f);
    e->start();
    e->tick(0.5f);
    e->getScript().fire("Pause");
    e->tick(1.0f);
    EXPECT_FLOAT_EQ(e->getTime(), 0.5f) << "paused: the time holds";
    EXPECT_EQ(g_cinematic->advances.size(), 1u);
    e->getScript().fire("Unpause");
    // The 1.0 s ticked during the pause is lost: 0.5 + 0.25 = 0.75.
    e->tick(0.25f);
    EXPECT_FLOAT_EQ(g_cinematic->advances.back(), 0.75f) << "and goes on from where it stood";

    e->getScript().fire("Pause");
    // Stopped while paused, so the Start below has two things to clear, the pause and the old
    // time.
    e->getScript().fire("Stop");
    EXPECT_EQ(g_cinematic->stops, 1);
    e->getScript().fire("Start");
    EXPECT_FALSE(e->isPaused());
    EXPECT_FLOAT_EQ(e->getTime(), 0.0f);
    e->tick(0.1f);
    EXPECT_FLOAT_EQ(g_cinematic->advances.back(), 0.1f);
    // A stop by the script gives OnStop alone. OnEnded is kept for a cinematic that ran to its
    // end.
    EXPECT_EQ(events(), (Strings{"OnStart", "OnStop", "OnStart"}));
}

TEST_F(KyUICinematicEntitiesTest, StartWhilePlayingAndStopWhileStoppedChangeNothing) {
    KyUICinematicEntity* e = player(5.0f);
    // It has never played, so no OnStop may come of this.
    e->getScript().fire("Stop");
    e->start();
    e->tick(1.0f);
    // A second Start doesn't rewind: the time stays at 1.0 and no further OnStart fires.
    e->getScript().fire("Start");
    EXPECT_FLOAT_EQ(e->getTime(), 1.0f);
    EXPECT_EQ(g_cinematic->starts, 1);
    EXPECT_EQ(events(), Strings{"OnStart"});
}

TEST_F(KyUICinematicEntitiesTest, ItDrawsOnlyWhilePlayingAndPreReleaseStopsItSilently) {
    KyUICinematicEntity* e = player(5.0f);
    e->handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(g_cinematic->draws, 0);
    e->start();
    e->handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(g_cinematic->draws, 1);
    e->preRelease();
    EXPECT_FALSE(g_cinematic->running);
    EXPECT_EQ(events(), Strings{"OnStart"}) << "no output at pre-release";
    m_ticks->setFixedStep(0.1f);
    // Two ticks, because the first passes a step of 0 and would prove nothing by itself.
    m_ticks->tick();
    m_ticks->tick();
    EXPECT_TRUE(g_cinematic->advances.empty()) << "the handler is gone";
}

TEST_F(KyUICinematicEntitiesTest, TheAnchorAndPlacementReachTheCinematicWhichIsReleasedWithTheEntity) {
    KyUICinematicEntity* e = player(1.0f);
    const KyJsonContainer doc = parse(R"({"Properties": {"Horizontal Anchor": "right", "Vertical Ratio": 0.5},
        "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 100, "Y": 50, "Z": 4},
                                                               "Scale": {"X": 2, "Y": 3, "Z": 1}}}}})");
    const KyFastContainerData baked(doc);
    e->load(baked.getRoot());
    e->finishLoad(nullptr, 0);
    EXPECT_EQ(g_cinematic->anchor.horizontal, KyUIAnchor::kRight);
    EXPECT_FLOAT_EQ(g_cinematic->anchor.verticalRatio, 0.5f);
    // The order is x, y, the two scales and then the depth, which is the position's Z.
    EXPECT_EQ(g_cinematic->placement, (std::vector<float>{100, 50, 2, 3, 4}));
    // Identity but for the translation, yet the placement keeps the loaded scale of 2 and 3 after
    // the move.
    KyMatrix moved = KyMatrix::kIdentity;
    moved.setTranslation(KyVector3(7, 8, 9));
    e->getTransform()->setWorldTransform(moved, true);
    EXPECT_EQ(g_cinematic->placement, (std::vector<float>{7, 8, 2, 3, 9})) << "followed when the transform moves";
    // The test releases the entity itself, so it is taken off the list that TearDown goes through.
    m_entities.clear();
    e->preRelease();
    e->removeRef();
    EXPECT_TRUE(g_released);
}

// The component the hook hands over sits right after the transform, ahead
// of the script, and reads the timeline's data under its class name.
TEST_F(KyUICinematicEntitiesTest, TheTimelineComponentComesFirstAndLoadsWithTheEntity) {
    g_withComponent = true;
    for (int kind = 0; kind < 2; ++kind) {
        KyEntity* e = kind == 0 ? static_cast<KyEntity*>(new KyUICinematicEntity()) : new KyUICinematicTransitionEntity();
        const std::vector<KyComponent*>& components = e->getComponents();
        // Has to hold before the three are read by index below.
        ASSERT_GE(components.size(), 3u);
        EXPECT_TRUE(components[0]->isA<KyTransformComponent>());
        // The cast checks nothing, so the class name is asserted before loadedTotal is read.
        auto* timeline = static_cast<StandInTimelineComponent*>(components[1]);
        ASSERT_STREQ(timeline->getClassName(), "KyTimelineComponent");
        EXPECT_TRUE(components[2]->isA<KyScriptComponent>());
        const KyJsonContainer doc = parse(R"({"Components": {"KyTimelineComponent": {"Total Time": 3.5}}})");
        // The baked data is a temporary that ends with this statement, so the load has to take
        // what it needs at once.
        e->load(KyFastContainerData(doc).getRoot());
        EXPECT_FLOAT_EQ(timeline->loadedTotal, 3.5f);
        // Cleared for each round, or the second entity would pass on the flag left by the first.
        g_released = false;
        // Drops the last reference. The entity is destroyed here, and the check in the component's
        // destructor runs.
        e->removeRef();
        EXPECT_TRUE(g_released);
        // Deleted before the next round's hook overwrites the pointer, and set to null so that
        // TearDown doesn't delete it again.
        delete g_cinematic;
        g_cinematic = nullptr;
    }
}

TEST_F(KyUICinematicEntitiesTest, WithoutACinematicTheEntityPlaysAnEmptyOneSoScriptsStillGoOn) {
    KyUICinematicIF::create = nullptr;
    KyUICinematicEntity* e = player(1.0f);
    EXPECT_EQ(e->getCinematic(), nullptr);
    e->start();
    // Without a cinematic the length counts as 0, so the first tick that moves time ends it and
    // scripts waiting for OnEnded go on.
    e->tick(0.1f);
    e->handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(events(), (Strings{"OnStart", "OnStop", "OnEnded"}));
    auto* t = new KyUICinematicTransitionEntity();
    m_entities.push_back(t);
    t->postLoad();
    t->getTransition().transitionIn(false);
    // Longer than the 0.3 s of "Duration In", so the transition is complete. It keeps its own time
    // and needs no cinematic.
    uiTick(t, 1.0f);
    t->tick(0.1f);
    t->drawLayout(true);
    EXPECT_EQ(t->getTransition().getState(), KyTransitionBaseComponent::kShown);
}

// With "Duration In" and "Duration Out" at their 0.3 s, over a 2 s timeline.
TEST_F(KyUICinematicEntitiesTest, TheTransitionStatesMapOntoTheTwoHalvesOfTheTimeline) {
    KyUICinematicTransitionEntity* e = transitioned(2.0f);
    EXPECT_EQ(g_cinematic->starts, 1) << "started at post-load";
    KyCustomTransitionComponent& tr = e->getTransition();
    // The rows run in order on one entity, each going on from the state the row before left.
    struct Step {
        const char* what;
        int transition;  // 1 in, 2 out, 0 none
        float dt;
        int state;
        float time;
    };
    // The way in covers 0 to 1 s, the way out 1 to 2 s. 0.1 of 0.3 s gives 1/3, shown rests at 1,
    // 0.15 of 0.3 s on the way out gives 1 + 0.5 = 1.5, and once out the time is back at 0.
    const Step steps[] = {
        {"out", 0, 0.0f, KyTransitionBaseComponent::kOut, 0.0f},
        {"a third of the way in", 1, 0.1f, KyTransitionBaseComponent::kIn, 1.0f / 3.0f},
        {"in", 0, 0.5f, KyTransitionBaseComponent::kShown, 1.0f},
        {"half way out", 2, 0.15f, KyTransitionBaseComponent::kOutgoing, 1.5f},
        {"out again", 0, 0.5f, KyTransitionBaseComponent::kOut, 0.0f},
    };
    for (const Step& s : steps) {
        if (s.transition == 1) tr.transitionIn(false);
        if (s.transition == 2) tr.transitionOut(false);
        uiTick(e, s.dt);
        EXPECT_EQ(tr.getState(), s.state) << s.what;
        EXPECT_NEAR(e->targetTime(), s.time, 1e-5f) << s.what;
        // A step of 0 is enough, since the time comes from the transition's state and not from the
        // step.
        e->tick(0.0f);
        EXPECT_NEAR(e->getLastTime(), s.time, 1e-5f) << s.what;
    }
    e->handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(g_cinematic->draws, 1) << "drawn whatever the state";
}

TEST_F(KyUICinematicEntitiesTest, InterruptingAnInTransitionJumpsToTheMiddleAndComingBackInRestarts) {
    KyUICinematicTransitionEntity* e = transitioned(2.0f);
    KyCustomTransitionComponent& tr = e->getTransition();
    tr.transitionIn(false);
    uiTick(e, 0.1f);
    e->tick(0.0f);
    e->tick(0.0f);
    EXPECT_EQ(g_cinematic->calls, (Strings{"start", "advance"})) << "an unchanged time advances nothing";
    tr.transitionOut(false);
    // No UI tick came between, so the way out stands at its beginning. That is the middle of the 2
    // s, and the time goes from 1/3 straight to 1.0.
    e->tick(0.0f);
    EXPECT_FLOAT_EQ(g_cinematic->advances.back(), 1.0f) << "the interrupted in jumps forward to the middle";
    EXPECT_EQ(g_cinematic->starts, 1);
    uiTick(e, 0.15f);
    e->tick(0.0f);
    EXPECT_FLOAT_EQ(g_cinematic->advances.back(), 1.5f);
    tr.transitionIn(false);
    // The target falls from 1.5 to 0. A lower time on the way in is reached by stop and start, not
    // by advancing backwards.
    e->tick(0.0f);
    EXPECT_EQ(g_cinematic->calls,
              (Strings{"start", "advance", "advance", "advance", "stop", "start", "advance"}))
        << "back in from the way out: the timeline restarts so that its keys fire again";
    EXPECT_FLOAT_EQ(g_cinematic->advances.back(), 0.0f);
}

TEST_F(KyUICinematicEntitiesTest, TheLayoutViewShowsTheInPoseOnlyWhileTheCinematicIsIdle) {
    KyUICinematicTransitionEntity* e = transitioned(3.0f);
    e->drawLayout(true);
    EXPECT_EQ(g_cinematic->calls, Strings{"start"}) << "running from post-load: left alone";
    // Stops the cinematic but keeps it, which gives the idle state the second half of the test
    // needs.
    e->preRelease();
    EXPECT_FALSE(g_cinematic->running);
    g_cinematic->calls.clear();
    e->drawLayout(false);
    // An idle cinematic is started just for the picture and stopped again, so the layout view
    // leaves it as it was. The pose is the middle of the timeline, 1.5 of 3 s.
    EXPECT_EQ(g_cinematic->calls, (Strings{"start", "advance", "stop"}));
    EXPECT_FLOAT_EQ(g_cinematic->advances.back(), 1.5f);
    EXPECT_EQ(g_cinematic->draws, 1);
}
