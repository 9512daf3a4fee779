// The audio entities that projects place: events, emitters, reverb zones'
// layout drawing and the Dolby switch, on the silent loopback output.
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAlEventInstance.h"
#include "KyAudioEmitterEntity.h"
#include "KyAudioEventEntity.h"
#include "KyAudioFixture.h"
#include "KyAudioReverbEntity.h"
#include "KyCamera.h"
#include "KyColor.h"
#include "KyDolbyAudioEntity.h"
#include "KyExpectVecNear.h"
#include "KyLayoutDraw.h"
#include "KyMotionComponent.h"
#include "KyParseJson.h"
#include "KyPlatformRegistration.h"
#include "KyTransformComponent.h"
#include "KyTypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Null stands for an unknown path, for no instance and for more than one, so a non-null result
// means exactly one.
KyAlEventInstance* onlyInstanceOf(KyAudio* audio, const char* path) {
    KyAlEventDescription* d = audio->getSystem()->getEvent(path);
    KyAlEventInstance* out[4] = {};
    return d && audio->getSystem()->getInstancesOf(d, out, 4) == 1 ? out[0] : nullptr;
}

// One record serves both shapes: a sphere leaves the box corners at their defaults, and a box has
// radius 0.
struct DrawCall {
    uint32_t color;
    float radius;
    KyVector3 boxMin, boxMax;
    KyMatrix transform;
};
// Global because the hooks are free functions with no fixture to write to. Draws pile up in call
// order, so a test clears the list before each new step.
std::vector<DrawCall> g_draws;

void recordSphere(uint32_t color, float radius, int32_t, int32_t, const KyMatrix& mvp) {
    g_draws.push_back({color, radius, {}, {}, mvp});
}
void recordBox(uint32_t color, const KyVector3& boxMin, const KyVector3& boxMax, const KyMatrix& mvp) {
    g_draws.push_back({color, 0.0f, boxMin, boxMax, mvp});
}

// Compares with a tolerance, as the matrices are products of floats, and names the row and column
// that differ.
void expectMatrixNear(const KyMatrix& a, const KyMatrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], 1e-4f) << r << "," << c;
}

// Captures the layout drawing hooks for one test.
struct LayoutDrawFixture : AudioFixture {
    KyCamera camera;
    Ky3dLayoutDrawParams params;
    void SetUp() override {
        AudioFixture::SetUp();
        g_draws.clear();
        KyLayoutDraw::hooks().drawSphereLines = &recordSphere;
        KyLayoutDraw::hooks().drawAabbLines = &recordBox;
        camera.setProjection(1.0f, 16.0f / 9.0f, 0.1f, 1000.0f);
        // The view itself is arbitrary: expected matrices are multiplied by this same camera's
        // view-projection, so the tests hold for other views too.
        camera.setViewMatrix(KyVector3(0, -30, 3), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
        params.camera = &camera;
        params.draw = true;
    }
    // The hooks outlive the fixture, so they are put back to null to keep later tests from drawing
    // into g_draws.
    void TearDown() override {
        KyLayoutDraw::hooks().drawSphereLines = nullptr;
        KyLayoutDraw::hooks().drawAabbLines = nullptr;
        AudioFixture::TearDown();
    }
};

}  // namespace

TEST_F(AudioFixture, EventEntityStartsStopsAndKeysOffItsOneSound) {
    ASSERT_NE(loadBank(), nullptr);
    KyAudioEventEntity entity;
    entity.getScript()->fire("KeyOff");  // nothing held: nothing happens
    entity.getProperties().loadJson(parse(R"({"Event Name": "Tone3d"})"));
    entity.getScript()->fire("Start");
    KyAlEventInstance* first = entity.getEvent().getInstance();
    ASSERT_NE(first, nullptr);
    // A started instance stays in Starting until the next update, which moves it to Playing.
    audio->update();
    EXPECT_EQ(first->getPlaybackState(), KyAudioPlaybackState::Playing);

    entity.getScript()->fire("Start");  // replaces the held sound, stopping it
    // The old instance is fading out and no update has run since, so the saved pointer can still
    // be read to see its state.
    EXPECT_NE(entity.getEvent().getInstance(), first);
    EXPECT_EQ(first->getPlaybackState(), KyAudioPlaybackState::Stopping);
    entity.getScript()->fire("Stop");
    EXPECT_EQ(entity.getEvent().getInstance(), nullptr);
    EXPECT_EQ(onlyInstanceOf(audio, "event:/Tone3d"), nullptr);

    // Loading properties again changes the name on the same entity, and the next Start looks it
    // up.
    entity.getProperties().loadJson(parse(R"({"Event Name": "No/Such/Event"})"));
    entity.getScript()->fire("Start");
    EXPECT_EQ(entity.getEvent().getInstance(), nullptr) << "an unknown name plays nothing";
}

TEST_F(AudioFixture, EventEntityWithoutStopWhenDestroyedLetsItsSoundFinish) {
    ASSERT_NE(loadBank(), nullptr);
    // Kept outside the block, because the sound has to be looked at after the entity that started
    // it is gone.
    KyAlEventInstance* beep = nullptr;
    {
        KyAudioEventEntity entity;
        entity.getProperties().loadJson(
            parse(R"({"Event Name": "UI/Beep", "Initially Active": true, "Stop When Destroyed": false})"));
        entity.onPostLoad();  // initially active: starts at once
        beep = entity.getEvent().getInstance();
        ASSERT_NE(beep, nullptr);
        audio->update();
    }
    // The entity gave up its instance without stopping it. A released instance that still plays is
    // left to end by itself.
    EXPECT_TRUE(beep->isReleased());
    EXPECT_EQ(beep->getPlaybackState(), KyAudioPlaybackState::Playing) << "destroying did not cut it";

    KyAudioEventEntity stopping;
    stopping.getProperties().loadJson(parse(R"({"Event Name": "UI/Beep"})"));
    stopping.getScript()->fire("Start");
    KyAlEventInstance* cut = stopping.getEvent().getInstance();
    audio->update();
    stopping.getScript()->fire("Stop");
    EXPECT_EQ(cut->getPlaybackState(), KyAudioPlaybackState::Stopping) << "the default stops with fade-out";
}

TEST_F(AudioFixture, EmitterPlaysAtItsPositionWithItsSettingsAndFollowsItsMotion) {
    ASSERT_NE(loadBank(), nullptr);
    KyAudioEmitterEntity emitter;
    // The volume is 10^(-6/20) = 0.501. No minimum distance is given, so the bank's 1 holds, while
    // 25 replaces the bank's maximum of 40.
    emitter.getProperties().loadJson(parse(R"({"Sfx Name": "Tone3d", "Sfx Vol DB": -6, "Sfx Max Dist": 25})"));
    emitter.getTransform()->setLocalPosition(KyVector3(4, 5, 6), false);
    // The world transform has to be current before the start, as the sound is placed at the
    // entity's world position.
    emitter.getTransform()->updateWorldTransform();
    emitter.onPostLoad();
    EXPECT_EQ(emitter.getEvent().getInstance(), nullptr) << "not initially active";

    emitter.getScript()->fire("Start");
    KyAlEventInstance* i = emitter.getEvent().getInstance();
    ASSERT_NE(i, nullptr);
    // No update has run since the start, so the instance is not yet Playing, but its position,
    // volume and distances are already set.
    EXPECT_EQ(i->getPlaybackState(), KyAudioPlaybackState::Starting);
    expectVecNear(i->get3DAttributes().position, KyVector3(4, 5, 6), 1e-5f);
    EXPECT_NEAR(i->getVolume(), 0.501f, 1e-3f) << "-6 dB";
    EXPECT_FLOAT_EQ(i->getMinimumDistance(), 1.0f) << "the event's own";
    EXPECT_FLOAT_EQ(i->getMaximumDistance(), 25.0f);

    KyMotionComponent* motion = emitter.getMotion();
    // Stands in for a physics step: the test writes the body's place and speed itself, and
    // onMotionUpdate passes them on to the entity's transform and to the held sound.
    motion->transform = KyMatrix::kIdentity;
    motion->transform.setTranslation(KyVector3(-2, 8, 1));
    motion->linearVelocity = KyVector3(3, 0, 0);
    emitter.onMotionUpdate();
    expectVecNear(emitter.getTransform()->getWorldTransform().getTranslation(), KyVector3(-2, 8, 1), 1e-5f);
    expectVecNear(i->get3DAttributes().position, KyVector3(-2, 8, 1), 1e-5f);
    expectVecNear(i->get3DAttributes().velocity, KyVector3(3, 0, 0), 1e-5f);

    emitter.getScript()->fire("Stop");
    EXPECT_EQ(emitter.getEvent().getInstance(), nullptr);
    // The instance was given up by the Stop, so this call must cope with a null one.
    emitter.onMotionUpdate();  // nothing held: only the transform moves
}

TEST_F(LayoutDrawFixture, EmitterShowsTheEventsOwnMinimumAndItsMaximumDistance) {
    ASSERT_NE(loadBank(), nullptr);
    KyAudioEmitterEntity emitter;
    // A minimum of -1 means that the event's own distance is used, which is 1 in the test bank.
    // The maximum of 50 is above it, so two spheres are drawn, minimum first.
    emitter.getProperties().loadJson(parse(R"({"Sfx Name": "Tone3d", "Sfx Min Dist": -1, "Sfx Max Dist": 50})"));
    emitter.getTransform()->setLocalPosition(KyVector3(10, 0, 0), false);
    emitter.getTransform()->updateWorldTransform();
    emitter.getLayout()->drawFunction(params);
    ASSERT_EQ(g_draws.size(), 2u);
    // The radius is handed to the hook separately, so the matrix holds no scale, just the entity's
    // place followed by the camera.
    KyMatrix expected = KyMatrix::kIdentity;
    expected.setTranslation(KyVector3(10, 0, 0));
    expected = expected * camera.getViewProjection();
    EXPECT_EQ(g_draws[0].color, KyColor(192, 64, 64, 255).toWord());
    EXPECT_FLOAT_EQ(g_draws[0].radius, 1.0f);
    EXPECT_EQ(g_draws[1].color, KyColor(64, 192, 64, 255).toWord());
    EXPECT_FLOAT_EQ(g_draws[1].radius, 50.0f);
    expectMatrixNear(g_draws[1].transform, expected);

    g_draws.clear();
    // The event's own minimum of 1 is above 0.5, which leaves the minimum sphere as the one draw.
    emitter.getProperties().loadJson(parse(R"({"Sfx Name": "Tone3d", "Sfx Max Dist": 0.5})"));
    emitter.getLayout()->drawFunction(params);
    EXPECT_EQ(g_draws.size(), 1u) << "a maximum not above the minimum is not drawn";

    // Both cases run before the one check: a 3D event with drawing switched off, then a 2D event
    // with drawing on. Neither may add to the list.
    g_draws.clear();
    params.draw = false;
    emitter.getLayout()->drawFunction(params);
    emitter.getProperties().loadJson(parse(R"({"Sfx Name": "UI/Beep"})"));
    params.draw = true;
    emitter.getLayout()->drawFunction(params);
    EXPECT_TRUE(g_draws.empty()) << "no drawing when not asked, nor for a 2D event";
}

TEST_F(LayoutDrawFixture, ReverbZonesDrawTheirCoreAndOuterShape) {
    KyAudioReverbBoxEntity box;
    // The ratios are percentages of the zone's scale on each axis: 50% of 10, 80% of 4 and 100% of
    // 2 give the 5, 3.2 and 2 expected below.
    box.getProperties().loadJson(parse(R"({"Inner Ratio X %": 50, "Inner Ratio Y %": 80, "Inner Ratio Z %": 100})"));
    box.getTransform()->setLocalScale(KyVector3(10, 4, 2), false);
    box.getTransform()->setLocalPosition(KyVector3(1, 2, 3), false);
    // The drawing works from world values, so both the transform and the scale are refreshed after
    // the local ones are set.
    box.getTransform()->updateWorldTransform();
    box.getTransform()->updateWorldScale();
    box.getLayout()->drawFunction(params);
    ASSERT_EQ(g_draws.size(), 1u);
    EXPECT_EQ(g_draws[0].color, KyColor(0, 255, 0, 255).toWord());
    expectVecNear(g_draws[0].boxMin, KyVector3(-1, -1, -1), 1e-5f);
    expectVecNear(g_draws[0].boxMax, KyVector3(1, 1, 1), 1e-5f);
    // The core box's corner (1, 1, 1) lands at the inner ratios of the zone.
    KyMatrix place = KyMatrix::kIdentity;
    // The box is drawn from -1 to 1, so the diagonal holds half-lengths, not full widths.
    place[0][0] = 5.0f;
    place[1][1] = 3.2f;
    place[2][2] = 2.0f;
    place.setTranslation(KyVector3(1, 2, 3));
    expectMatrixNear(g_draws[0].transform, place * camera.getViewProjection());

    g_draws.clear();
    KyAudioReverbEllipseEntity ellipse;
    // The core is 25% of the outer size, 8 * 0.25 = 2. The outer shape is drawn first and the core
    // second, each with its own colour.
    ellipse.getProperties().loadJson(parse(R"({"Inner Radius %": 25})"));
    ellipse.getTransform()->setLocalScale(KyVector3(8, 8, 8), false);
    ellipse.getTransform()->updateWorldTransform();
    ellipse.getTransform()->updateWorldScale();
    ellipse.getLayout()->drawFunction(params);
    ASSERT_EQ(g_draws.size(), 2u);
    EXPECT_EQ(g_draws[0].color, KyColor(64, 255, 64, 255).toWord());
    EXPECT_EQ(g_draws[1].color, KyColor(255, 64, 64, 255).toWord());
    KyMatrix outer = KyMatrix::kIdentity, core = KyMatrix::kIdentity;
    for (int a = 0; a < 3; ++a) {
        outer[a][a] = 8.0f;
        core[a][a] = 2.0f;
    }
    expectMatrixNear(g_draws[0].transform, outer * camera.getViewProjection());
    expectMatrixNear(g_draws[1].transform, core * camera.getViewProjection());

    g_draws.clear();
    params.draw = false;
    ellipse.getLayout()->drawFunction(params);
    box.getLayout()->drawFunction(params);
    EXPECT_TRUE(g_draws.empty());
}

TEST_F(AudioFixture, DolbyAnswersFalseAndEnablingChangesNothing) {
    KyDolbyAudioEntity dolby;
    // Fired before the questions, so that a false IsEnabled shows that the request had no effect.
    dolby.getScript()->fire("Enable");
    for (const char* plug : {"IsSupported", "IsEnabled"}) {
        const KyRetVal answer = dolby.getScript()->fire(plug);
        // The type is checked too, so that a plug which gives no bool answer cannot pass for one
        // that says false.
        EXPECT_EQ(answer.type, KyRetVal::kBool) << plug;
        EXPECT_FALSE(answer.boolValue) << plug;
    }
}

// Goes through the whole registry, so a type added to the registration also has to be added to the
// list at the end.
TEST(PlatformRegistration, TheFiveAudioEntitiesAreCreatedByTheirClassNames) {
    KyTypeRegistry registry;
    registerPlatformTypes(registry);
    std::vector<std::string> names;
    for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes()) {
        names.push_back(type.name);
        KyEntity* entity = type.create(type.name.c_str());
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->getTypeRecord()->className, type.name);
        // The created entity comes with a reference that belongs to the caller, and dropping it
        // here ends the test's hold on it.
        entity->removeRef();
    }
    // Compares two vectors, so the order of registration counts as well as the names.
    EXPECT_EQ(names, (std::vector<std::string>{"KyAudioEventEntity", "KyAudioEmitterEntity", "KyAudioReverbBoxEntity",
                                               "KyAudioReverbEllipseEntity", "KyDolbyAudioEntity"}));
}
