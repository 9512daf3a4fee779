// UI transitions: the transition component's fade, slide, spring and
// states, the custom and list components, the transition entity and the
// tree-wide operations over a small screen tree.
#include "KyContainerEntity.h"
#include "KyCustomTransitionComponent.h"
#include "KyHash.h"
#include "KyListTransitionComponent.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScriptComponent.h"
#include "KyTransitionComponent.h"
#include "KyTransitionEntity.h"
#include "KyUIImageEntity.h"
#include "KyUITransitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
using State = KyTransitionBaseComponent::State;

// The value is parsed as JSON, so a string property needs its own quotes inside the C string
// ("\"Fade\"") while a number is plain text ("0.5"). A failed ASSERT returns only from this helper
// and the calling test carries on, which is why the missing property's name is printed.
void transitionTestSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// Sets the entity's properties ("Transition/..." reach its component), then
// finishes its load and post-loads it as a project would.
void transitionTestLoad(KyEntity& e, const std::vector<std::pair<const char*, const char*>>& props,
                        const KyVector3& position = KyVector3(0.0f, 0.0f, 0.0f)) {
    // The position is set before the load finishes, because the Offset test expects the entity to
    // slide back to exactly this place.
    e.getTransform()->setLocalPosition(position, false);
    // Properties go in ahead of finishLoad and postLoad: the tests read the state straight after
    // loading, and it depends on the transition kind and the behavior set here.
    for (const auto& p : props) transitionTestSet(e, p.first, p.second);
    e.finishLoad(nullptr, 0x811c9dc5u);
    e.postLoad();
}

// Ticks by way of the entity's event handling, with dt as the single float parameter, so a test
// using it also covers the step from the OnUITick event to the component. Other tests call tick on
// the component directly.
void transitionTestTickEvent(KyEntity& e, float dt) {
    KyParams p;
    p.addFloat(dt);
    e.handleEvent(hashFnv32("OnUITick"), p);
}

// Counts the events a custom transition sends its owner.
class TransitionTestOwner : public KyEntity {
public:
    // The custom component is added before the list component, and a later test relies on this
    // order when it expects findTransitionComponent to return the custom one. Both components
    // share this owner, so both report to the same two handlers.
    TransitionTestOwner() : KyEntity(0) {
        transition = addComponent(new KyCustomTransitionComponent(this));
        list = addComponent(new KyListTransitionComponent(this));
        // The progress is read while the event is being handled, so the recorded values also show
        // that the component updates its progress before it tells the owner.
        getEventMap().registerHandler("TransitionIn", [this](const KyParams&) { seenIn.push_back(transition->getProgress()); });
        getEventMap().registerHandler("TransitionOut", [this](const KyParams&) { ++outEvents; });
    }
    KyCustomTransitionComponent* transition;
    KyListTransitionComponent* list;
    std::vector<float> seenIn;
    int outEvents = 0;
};
}  // namespace

// Follows a whole round trip with exact positions. The shown place is y = 300 and the hidden
// offset is -200, so the hidden place is y = 100 and the position in between is linear in the
// progress.
TEST(UITransitions, OffsetSlidesInFromItsHiddenOffsetAndBackOut) {
    KyTransitionEntity e;
    transitionTestLoad(e, {{"Transition/Transition", "\"Offset\""}, {"Transition/HiddenOffset", R"({"X": 0, "Y": -200})"},
                           {"Transition/Duration In", "0.5"}, {"Transition/Duration Out", "0.25"}},
                       KyVector3(100.0f, 300.0f, 7.0f));
    KyTransitionComponent* t = e.getTransition();
    EXPECT_EQ(t->getState(), State::kOut);
    KyUITransitions::transitionIn(&e);
    EXPECT_EQ(t->getState(), State::kIn);
    struct Step {
        float dt, y;
        int32_t state;
    };
    // In over 0.5 s: 200 px above, then down to the shown place; out over
    // 0.25 s back up.
    const Step in[] = {{0.125f, 150.0f, State::kIn}, {0.125f, 200.0f, State::kIn}, {0.25f, 300.0f, State::kShown}};
    // The first 0.125 s of 0.5 s gives progress 0.25 and y = 100 + 200 × 0.25 = 150. The second
    // gives 0.5 and 200, and the last 0.25 s completes the way to 300.
    for (const Step& s : in) {
        transitionTestTickEvent(e, s.dt);
        const KyVector3 p = e.getTransform()->getLocalPosition();
        EXPECT_FLOAT_EQ(p.y, s.y);
        // The hidden offset has no X part, so x must hold still, and z must keep the depth it was
        // loaded with.
        EXPECT_FLOAT_EQ(p.x, 100.0f);
        EXPECT_FLOAT_EQ(p.z, 7.0f);
        EXPECT_EQ(t->getState(), s.state);
        // Offset only moves the entity, so it is fully opaque even while it is still on its way.
        EXPECT_FLOAT_EQ(t->getAlpha(), 1.0f);
    }
    KyUITransitions::transitionOut(&e);
    EXPECT_EQ(t->getState(), State::kOutgoing);
    // The out-duration is half the in-duration, so the same 0.125 s is now half the way: y = 200,
    // then the hidden place at 100.
    const Step out[] = {{0.125f, 200.0f, State::kOutgoing}, {0.125f, 100.0f, State::kOut}};
    for (const Step& s : out) {
        transitionTestTickEvent(e, s.dt);
        EXPECT_FLOAT_EQ(e.getTransform()->getLocalPosition().y, s.y);
        EXPECT_EQ(t->getState(), s.state);
    }
}

// A progress computed as time over duration would divide by zero here, so each kind must land on
// exactly 1 and exactly 0 after one very short tick.
TEST(UITransitions, ADurationOfZeroCompletesInTheFirstTick) {
    for (const char* kind : {"\"Fade\"", "\"Offset\"", "\"Boing\"", "\"OffsetBounce\""}) {
        SCOPED_TRACE(kind);
        KyTransitionEntity e;
        transitionTestLoad(e, {{"Transition/Transition", kind}, {"Transition/Duration In", "0"},
                               {"Transition/Duration Out", "0"}, {"Transition/HiddenOffset", R"({"X": 50, "Y": 0})"}});
        KyTransitionComponent* t = e.getTransition();
        t->transitionIn(false);
        t->tick(0.001f);
        EXPECT_EQ(t->getState(), State::kShown);
        EXPECT_FLOAT_EQ(t->getProgress(), 1.0f);
        EXPECT_FLOAT_EQ(t->getAlpha(), 1.0f);
        t->transitionOut(false);
        t->tick(0.001f);
        EXPECT_EQ(t->getState(), State::kOut);
        EXPECT_FLOAT_EQ(t->getProgress(), 0.0f);
    }
    // The custom component has to keep the same rule, here on an owner that was never loaded.
    TransitionTestOwner owner;
    transitionTestSet(owner, "CustomTransition/Duration In", "0");
    owner.transition->transitionIn(false);
    owner.transition->tick(0.001f);
    EXPECT_EQ(owner.transition->getState(), State::kShown);
}

TEST(UITransitions, NoneShowsAtOnceAndIgnoresEveryCall) {
    KyUIImageEntity image;
    // With no properties given, the component keeps its default kind, which the first check below
    // pins as kNone.
    transitionTestLoad(image, {});
    KyTransitionComponent* t = image.getTransition();
    EXPECT_EQ(t->getTransition(), KyTransitionComponent::kNone);
    // Run again after each call, so a call that does disturb the state is caught right where it
    // happens.
    auto shown = [&] {
        EXPECT_EQ(t->getState(), State::kShown);
        EXPECT_FLOAT_EQ(t->getAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(t->getDurationIn(), 0.0f);
        EXPECT_FLOAT_EQ(t->getDurationOut(), 0.0f);
    };
    shown();
    t->transitionOut(true);
    shown();
    KyUITransitions::transitionOut(&image);
    shown();
    // Besides the direct call and the tree-wide one, the script plug is a third way to start a
    // transition, and it must have no effect either.
    image.getScript()->fire("TransitionOut");
    t->tick(0.5f);
    shown();
    EXPECT_TRUE(KyUITransitions::tickTransitions(&image, 0.1f));
    shown();
}

// State and spring end separately: the state follows the in-duration, while the spring runs until
// it has settled.
TEST(UITransitions, BoingReachesItsShownStateWhileItsSpringStillMoves) {
    KyTransitionEntity e;
    transitionTestLoad(e, {{"Transition/Transition", "\"Boing\""}, {"Transition/Duration In", "0.25"}});
    KyTransitionComponent* t = e.getTransition();
    t->transitionIn(false);
    float peak = 0.0f;
    int ticks = 0;
    // Four ticks of 0.0625 s add up to exactly 0.25 s in binary floating point, so no rounding can
    // leave the duration a hair short.
    for (; ticks < 4; ++ticks) t->tick(0.0625f);  // the whole in-duration
    EXPECT_EQ(t->getState(), State::kShown);
    EXPECT_TRUE(t->isSpringActive());
    EXPECT_GT(std::fabs(t->getSpringVelocity()), KyTransitionComponent::kSpringSettle);
    // The count goes on from the four ticks above, and the limit of 200 ends the loop if the
    // spring never settles. The check after the loop then fails instead of the test hanging.
    for (; ticks < 200 && t->isSpringActive(); ++ticks) {
        t->tick(0.05f);
        peak = std::max(peak, e.getTransform()->getLocalScale().x);
    }
    EXPECT_GT(peak, 1.05f) << "damping 0.5 overshoots";
    EXPECT_FALSE(t->isSpringActive()) << "the spring settles";
    // The comparison is practically exact, so a settled spring has to rest on its target and not
    // merely near it.
    EXPECT_FLOAT_EQ(e.getTransform()->getLocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(e.getTransform()->getLocalScale().z, 1.0f);
    // Out: the spring goes back to 0 and the scale stays above zero.
    t->transitionOut(false);
    // Ten seconds in all, so the spring has time to run down as well as the out-duration.
    for (int i = 0; i < 200; ++i) t->tick(0.05f);
    EXPECT_EQ(t->getState(), State::kOut);
    EXPECT_GT(e.getTransform()->getLocalScale().x, 0.0f);
    EXPECT_LE(e.getTransform()->getLocalScale().x, KyTransitionBaseComponent::kEpsilon);
}

// The tree is root over shown and plain, with leaving one level deeper under plain, so the
// tree-wide calls have to descend past an entity that has no transition of its own.
TEST(UITransitions, TickTransitionsIsFalseWhileAnyComponentOfTheTreeMoves) {
    auto* root = new KyContainerEntity();
    auto* shown = new KyTransitionEntity();
    auto* leaving = new KyTransitionEntity();
    auto* plain = new KyContainerEntity();
    root->addChild(shown);
    root->addChild(plain);
    plain->addChild(leaving);
    for (KyTransitionEntity* e : {shown, leaving})
        transitionTestLoad(*e, {{"Transition/Transition", "\"Fade\""}, {"Transition/Duration Out", "1"},
                                {"Transition/Duration In", "0"}});
    EXPECT_TRUE(KyUITransitions::tickTransitions(plain, 0.1f)) << "state 0";
    // The in-duration is 0, so one tick takes both to kShown, and the result must describe the
    // state after that tick, not before it.
    KyUITransitions::transitionIn(root);
    EXPECT_TRUE(KyUITransitions::tickTransitions(root, 0.1f)) << "both reach state 2 in this call";
    // Started on the component itself, so only this one moves. Its out-duration is 1 s, so a tick
    // of 0.1 s leaves it on the way.
    leaving->getTransition()->transitionOut(false);
    EXPECT_FALSE(KyUITransitions::tickTransitions(root, 0.1f)) << "one in state 3";
    EXPECT_EQ(leaving->getTransition()->getState(), State::kOutgoing);
    EXPECT_EQ(shown->getTransition()->getState(), State::kShown);
    // Asking for the shown branch alone must not be held up by the sibling branch that is still
    // moving.
    EXPECT_TRUE(KyUITransitions::tickTransitions(shown, 0.1f));
    root->removeRef();
    KyContainerEntity empty;
    EXPECT_TRUE(KyUITransitions::tickTransitions(&empty, 0.1f)) << "no components at all";
}

// The behavior decides the state after loading and shuts out the tree-wide calls, which leaves the
// script plugs as the way to move the component.
TEST(UITransitions, ManualBehaviorsMoveOnlyByThePlugs) {
    struct Case {
        const char* behavior;
        int32_t loaded;
        float alpha;
    };
    for (const Case& c : {Case{"\"Manual In\"", State::kShown, 1.0f}, Case{"\"Manual Out\"", State::kOut, 0.0f}}) {
        SCOPED_TRACE(c.behavior);
        KyUIImageEntity image;
        transitionTestLoad(image, {{"Transition/Transition", "\"Fade\""}, {"Transition/Behavior", c.behavior}});
        KyTransitionComponent* t = image.getTransition();
        EXPECT_EQ(t->getState(), c.loaded);
        EXPECT_FLOAT_EQ(t->getAlpha(), c.alpha);
        KyUITransitions::transitionIn(&image);
        KyUITransitions::transitionOut(&image);
        KyUITransitions::tickTransitions(&image, 0.1f);
        EXPECT_EQ(t->getState(), c.loaded) << "the tree-wide calls leave it alone";
        // The plug starts the outgoing run from either loaded state, so also for Manual Out, which
        // is already at kOut.
        image.getScript()->fire("TransitionOut");
        EXPECT_EQ(t->getState(), State::kOutgoing);
        image.getScript()->fire("TransitionIn");
        EXPECT_EQ(t->getState(), State::kIn);
        // No tick has run since the plug fired, so turning round from kOutgoing begins the fade at
        // 0 and does not continue from the alpha reached so far.
        EXPECT_FLOAT_EQ(t->getAlpha(), 0.0f);
    }
}

TEST(UITransitions, AnOwnerWithoutScriptHasNoPlugsButFollowsTheTree) {
    KyTransitionEntity e;
    EXPECT_EQ(e.getComponent<KyScriptComponent>(), nullptr);
    transitionTestLoad(e, {{"Transition/Transition", "\"Fade\""}});
    KyUITransitions::transitionIn(&e);
    EXPECT_EQ(e.getTransition()->getState(), State::kIn);
    // This image is never loaded, so its script component and plugs must exist from construction
    // on.
    KyUIImageEntity image;
    for (const char* plug : {"TransitionIn", "TransitionOut", "Show", "Hide", "SetAlpha"})
        EXPECT_NE(image.getScript()->getPlug(plug), nullptr) << plug;
}

TEST(UITransitions, CustomAndListComponentsStepTheProgressAndTellTheirOwner) {
    TransitionTestOwner owner;
    // The list component offers no in and out durations of its own, since its time is picked by
    // the speed, as the cases below show.
    EXPECT_EQ(owner.list->getProperties().find("Duration In"), nullptr);
    EXPECT_EQ(owner.list->getProperties().find("Duration Out"), nullptr);
    ASSERT_NE(owner.list->getProperties().find("Duration Fast"), nullptr);
    EXPECT_EQ(KyUITransitions::findTransitionComponent(&owner), owner.transition) << "the first one";
    transitionTestSet(owner, "CustomTransition/Duration In", "0.4");
    owner.transition->transitionIn(false);
    for (int i = 0; i < 4; ++i) owner.transition->tick(0.1f);
    EXPECT_EQ(owner.transition->getState(), State::kShown);
    // Each 0.1 s of 0.4 s adds 0.25, with one event per tick. The final tick sends one too, and
    // transitionIn itself sends none, or there would be five.
    ASSERT_EQ(owner.seenIn.size(), 4u);
    EXPECT_FLOAT_EQ(owner.seenIn[0], 0.25f);
    EXPECT_FLOAT_EQ(owner.seenIn[3], 1.0f);
    // The list component: 0.5 s at speed 0, 0.3 s at speed 1, one tick else.
    struct Case {
        int32_t speed;
        int ticksToOut;
    };
    for (const Case& c : {Case{0, 5}, Case{1, 3}, Case{7, 1}}) {
        SCOPED_TRACE(c.speed);
        owner.list->setSpeed(c.speed);
        // From the second case on the list is already at kOut, so the call has to begin a new run,
        // otherwise the loop would end with no ticks.
        owner.list->transitionOut(false);
        // The counter is never reset between cases, so only the difference counts.
        const int before = owner.outEvents;
        int ticks = 0;
        while (owner.list->getState() != State::kOut && ticks < 20) {
            // The extra microsecond puts five ticks just over 0.5 s. With a bare 0.1f, rounding
            // could leave the progress slightly short of the end and cost one more tick.
            owner.list->tick(0.1f + 1e-6f);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksToOut);
        EXPECT_EQ(owner.outEvents - before, c.ticksToOut);
    }
}
