// The cinematic entity plays its cinematic on script command: the end
// (natural, paused, skipped), the fades, one-shot starts, start times past
// the end and release during playback.
#include "KyCinematic.h"
#include "KyCinematicEntity.h"
#include "KyFadeManager.h"
#include "KyFastContainerData.h"
#include "KyFrameManagers.h"
#include "KyMathUtil.h"
#include "KyParseJson.h"
#include "KyPlugProbe.h"
#include "KyScopedComponent.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyTimelineTransformLayer.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Each test builds a KyCinematicEntity from JSON with make(), drives it through its script inputs
// with fireInput() and steps it with tick(). The probe listens to the script's outputs, so
// labels() gives the events in the order they fired, and most tests end by comparing that list.
// Fades run on their own clock: ticking the entity doesn't move them, so a test calls the fade
// manager's advance() and then ticks the entity to let it notice.
class KyCinematicEntityPlay : public ::testing::Test {
protected:
    void SetUp() override {
        KyTypeRegistry registry;
        registerTimelineTypes(registry);
        // The timeline types have to be registered before make() loads an entity, since its layers
        // are named by type in the JSON.
        factory.create()->init();
        factory.get()->registerAll(registry);
        fades.create()->init();
        // With 2 s as the default, a fade over the default duration runs at 1 / 2 = 0.5 a second,
        // the rate the stop tests look for.
        fades.get()->setDefaultDuration(2.0f);
    }
    void TearDown() override {
        // The factory, fade manager and probe are fixture members and so still exist when the
        // entity is released here, even if a test left it playing.
        if (entity) entity->removeRef();
    }

    // An entity with a timeline of `total` seconds holding one transform
    // layer, and these properties.
    KyCinematicEntity* make(float total, const std::string& properties = "") {
        const std::string json = R"({"Properties": {)" + properties + R"(}, "Components": {
            "KyTransformComponent": {"Properties": {"Position": {"X": 5.0, "Y": 0.0, "Z": 0.0}}},
            "KyTimelineComponent": {"Total Time": )" + std::to_string(total) + R"(,
              "Layers": [{"LayerType": "KyTimelineTransformLayer", "Name": "L"}]}}})";
        data = std::make_unique<KyFastContainerData>(parse(json.c_str()));
        entity = new KyCinematicEntity();
        entity->load(data->getRoot());
        entity->finishLoad(nullptr, 0x811c9dc5u);
        // The script is there only after loading, and the probe must listen before "Start" fires
        // or it would miss OnStart. Each output is its own label.
        for (const char* output : {"OnStart", "OnStop", "OnEnded"}) probe.listen(entity->getScript(), output, output);
        return entity;
    }
    void fireInput(const char* name) { entity->getScript()->getPlug(name)->execute(KyParams()); }

    KyFrameManagers managers;
    KyScopedComponent<KyTimelineFactory> factory;
    KyScopedComponent<KyFadeManager> fades;
    std::unique_ptr<KyFastContainerData> data;
    KyCinematicEntity* entity = nullptr;
    KyPlugProbe probe;
};

using Labels = std::vector<std::string>;
}  // namespace

// tick() takes a step, so two of 0.6 come to 1.2. The time is held at the 1.0 total, and OnStop
// comes before OnEnded.
TEST_F(KyCinematicEntityPlay, ANaturalEndStopsThenReportsTheEnd) {
    make(1.0f);
    EXPECT_EQ(entity->getCinematic()->getLayers().size(), 1u);
    EXPECT_FLOAT_EQ(entity->getCinematic()->getRootTransform().getTranslation().x, 5.0f);
    fireInput("Start");
    EXPECT_TRUE(entity->getCinematic()->isPlaying());
    fireInput("Start");  // while playing: nothing
    entity->tick(0.0f);  // a paused game: the time holds
    EXPECT_FLOAT_EQ(entity->getCurrentTime(), 0.0f);
    entity->tick(0.6f);
    EXPECT_TRUE(entity->isPlaying());
    entity->tick(0.6f);
    EXPECT_FALSE(entity->isPlaying());
    EXPECT_FALSE(entity->getCinematic()->isPlaying());
    EXPECT_FLOAT_EQ(entity->getCurrentTime(), 1.0f);
    EXPECT_EQ(probe.labels(), (Labels{"OnStart", "OnStop", "OnEnded"}));
}

// Reaching the end fires OnEnded but leaves the entity playing and paused, so OnStop waits for the
// "Stop" input. Unpausing at the end runs into it again with the next tick, which is why OnEnded
// appears twice.
TEST_F(KyCinematicEntityPlay, PauseOnEndHoldsTheLastFrameUntilStopped) {
    make(1.0f, R"("Pause On End": true)");
    fireInput("Start");
    entity->tick(2.0f);
    EXPECT_TRUE(entity->isPlaying());
    EXPECT_TRUE(entity->isPaused());
    EXPECT_TRUE(entity->getCinematic()->isPlaying());
    entity->tick(1.0f);  // paused: nothing more
    fireInput("Unpause");
    entity->tick(0.1f);  // ends again
    fireInput("Stop");
    EXPECT_FALSE(entity->getCinematic()->isPlaying());
    EXPECT_EQ(probe.labels(), (Labels{"OnStart", "OnEnded", "OnEnded", "OnStop"}));
}

// "Start" itself accepts a start time of 3 in a timeline of 2 and fires OnStart. The end is found
// by the next tick, even one with a step of zero.
TEST_F(KyCinematicEntityPlay, AStartTimeAtTheEndEndsOnTheFirstTick) {
    make(2.0f, R"("Start Time": 3.0, "One Shot": true)");
    fireInput("Start");
    entity->tick(0.0f);
    EXPECT_FALSE(entity->isPlaying());
    EXPECT_EQ(probe.labels(), (Labels{"OnStart", "OnStop", "OnEnded"}));
    fireInput("Start");  // one shot: played already
    EXPECT_FALSE(entity->isPlaying());
    EXPECT_EQ(probe.count("OnStart"), 1);
}

TEST_F(KyCinematicEntityPlay, FadesInAtTheStartOutBeforeTheEndAndBackInAtTheStop) {
    make(2.0f, R"("Fade In": true, "Fade Out": true, "Fade Time": 0.5)");
    fireInput("Start");
    // An amount of 1 is a full fade, so a fade-in starts there and its rate is negative.
    EXPECT_FLOAT_EQ(fades.get()->getAmount(), 1.0f);
    EXPECT_LT(fades.get()->getRate(), 0.0f);
    fades.get()->advance(1.0f);  // the fade-in is over
    EXPECT_EQ(fades.get()->getRate(), 0.0f);
    entity->tick(1.4f);
    EXPECT_EQ(fades.get()->getRate(), 0.0f);  // 1.4 < 2 - 0.5
    // The time is now 1.6, past 2 - 0.5 = 1.5, where the fade-out has to begin to be done by the
    // end.
    entity->tick(0.2f);
    EXPECT_GT(fades.get()->getRate(), 0.0f);  // fading out
    EXPECT_TRUE(entity->isPlaying());
    fades.get()->advance(1.0f);  // the fade-out completes: the cinematic ends
    // At about 1.61 s of 2 the timeline isn't over yet, so it is the finished fade that ends the
    // cinematic, and it still counts as a natural end with OnEnded.
    entity->tick(0.01f);
    EXPECT_FALSE(entity->isPlaying());
    // The stop fades back in over the default duration.
    EXPECT_FLOAT_EQ(fades.get()->getAmount(), 1.0f);
    // A fade over the "Fade Time" of 0.5 s would run at -2 here.
    EXPECT_FLOAT_EQ(fades.get()->getRate(), -0.5f);
    EXPECT_EQ(probe.labels(), (Labels{"OnStart", "OnStop", "OnEnded"}));
}

// No fade-out had begun at the stop, yet the amount jumps straight to 1 so that there is something
// to fade in from. A stop by hand fires no OnEnded.
TEST_F(KyCinematicEntityPlay, StopWithFadeOutFadesInEvenWithoutAFadeOut) {
    make(5.0f, R"("Fade Out": true)");
    fireInput("Start");
    fireInput("Stop");
    EXPECT_FLOAT_EQ(fades.get()->getAmount(), 1.0f);
    EXPECT_FLOAT_EQ(fades.get()->getRate(), -0.5f);
    EXPECT_EQ(probe.labels(), (Labels{"OnStart", "OnStop"}));
}

// The skip doesn't end the cinematic at once: the fade-out runs first, and the tick after it
// completes does the stopping, at about 0.2 s of 10. Unlike a fade-out at the natural end, this
// one leaves OnEnded out.
TEST_F(KyCinematicEntityPlay, ASkipWithFadeOutEndsAfterTheFadeWithoutOnEnded) {
    make(10.0f, R"("Fade Out": true, "Fade Time": 0.5)");
    fireInput("Start");
    fireInput("Skip");
    entity->tick(0.1f);
    EXPECT_GT(fades.get()->getRate(), 0.0f);
    fades.get()->advance(1.0f);
    entity->tick(0.1f);
    EXPECT_FALSE(entity->isPlaying());
    EXPECT_EQ(probe.labels(), (Labels{"OnStart", "OnStop"}));
}

// onPreRelease() stops the cinematic without firing OnStop, so the script hears nothing after
// OnStart.
TEST_F(KyCinematicEntityPlay, ReleasingTheProjectStopsSilently) {
    make(5.0f);
    fireInput("Start");
    entity->onPreRelease();
    EXPECT_FALSE(entity->getCinematic()->isPlaying());
    EXPECT_EQ(probe.labels(), (Labels{"OnStart"}));
}
