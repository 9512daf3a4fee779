// Ocean wave entities over the flat course: the spectrum settings and their
// defaults in the records, the "Complexity" choices, which transform parts
// reach each kind of wave, the script plugs and a rebuild on a new grid size.
#include "Ky3dLayoutComponent.h"
#include "KyCircularOceanWaveEntity.h"
#include "KyExpectVecNear.h"
#include "KyInfiniteOceanWaveEntity.h"
#include "KyIntEnumProperty.h"
#include "KyRectangularOceanWaveEntity.h"
#include "KyScriptComponent.h"
#include "KyWaveEntityTestSupport.h"

#include <cstdlib>
#include <initializer_list>
#include <iterator>

namespace {
// Compares the box in the entity's own space, so position and scale must not show up in it. The
// layout is used unchecked, which rules out the infinite ocean: its getLayout() is null.
void expectBounds(const KyWaveEntity* e, const KyVector3& min, const KyVector3& max) {
    const KyAabb& b = e->getLayout()->getLocalBounds();
    expectVecNear(b.min, min, 1e-6f);
    expectVecNear(b.max, max, 1e-6f);
}
}  // namespace

// Adds a second load to the shared wave entity fixture, so that a test can change the properties
// of an entity that already exists, with or without a running wave.
class KyOceanWaveEntityTest : public KyWaveEntityTest {
protected:
    // Loads more data into a placed entity, as an editor's reload does.
    void reload(KyEntity* e, const char* json) {
        // The parsed container goes into the fixture's list before its root is handed to load, so
        // the root stays valid after this function has returned.
        data.push_back(std::make_unique<KyFastContainerData>(parse(json)));
        e->load(data.back()->getRoot());
        e->finishLoad(nullptr, 0x811c9dc5u);
    }
};

// Follows one setting through three stages: the property on the entity, the record handed to the
// wave, and the grid the wave builds from it. A value outside the choices, or one of the wrong
// JSON type, leaves the default of 5 and so a grid of 1 << 5 = 32; "8" gives 256.
TEST_F(KyOceanWaveEntityTest, ComplexityTakesOnlyTheChoicesFourToEight) {
    struct Case {
        const char* json;
        int expected;
    } cases[] = {
        {"{}", 5},
        {R"({"Properties": {"Complexity": "4"}})", 4},
        {R"({"Properties": {"Complexity": "8"}})", 8},
        {R"({"Properties": {"Complexity": "3"}})", 5},
        {R"({"Properties": {"Complexity": "9"}})", 5},
        {R"({"Properties": {"Complexity": "12"}})", 5},
        {R"({"Properties": {"Complexity": 6}})", 5},  // a number, not a choice's name
    };
    for (const Case& c : cases) {
        // The cases differ only in their JSON, so the trace names the one that failed.
        SCOPED_TRACE(c.json);
        auto* e = place<KyInfiniteOceanWaveEntity>(c.json);
        EXPECT_EQ(e->getComplexity(), c.expected);
        auto* wave = static_cast<KyWaterInfiniteOceanWave*>(e->getWave());
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->getBaseDesc().complexity, c.expected);
        EXPECT_EQ(wave->getGridSize(), 1 << c.expected);
        e->preRelease();
    }
    // Loading is enough here: the list of choices belongs to the property and needs no wave.
    auto* e = load<KyCircularOceanWaveEntity>();
    auto* choices = static_cast<KyIntEnumProperty*>(e->getProperties().find("Complexity"));
    ASSERT_NE(choices, nullptr);
    // Must stop the test on a mismatch, as the loop below reads the choices at indexes 0 to 4.
    ASSERT_EQ(choices->getChoiceCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(choices->getChoiceValue(i), 4 + i);
        // The records store a choice by its name, so name and value have to agree: index 2 must be
        // named "6" and give 6. If the two lists slipped against each other, a saved "6" would
        // load as another grid size.
        EXPECT_EQ(std::strtol(choices->getChoiceName(i), nullptr, 10), 4 + i);
    }
}

// Only a few properties are given, so most of the expected values are defaults. The given ones
// also show the change of units on the way to the record: degrees become radians and percentages
// become fractions.
TEST_F(KyOceanWaveEntityTest, RecordsCarryTheSpectrumDefaultsAndWorkingUnits) {
    auto* circle = place<KyCircularOceanWaveEntity>(R"({"Properties": {"Wave Direction": 90, "Radius": 40},
        "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 10, "Y": -20, "Z": 0}}}}})");
    auto* wave = static_cast<KyWaterCircularOceanWave*>(circle->getWave());
    ASSERT_NE(wave, nullptr);
    const KyWaterCircularOceanWaveDesc& d = wave->getDesc();
    EXPECT_EQ(d.complexity, 5);
    EXPECT_FLOAT_EQ(d.worldSize, 100.0f);
    // 90 degrees in the data, pi / 2 in the record.
    EXPECT_NEAR(d.waveDirection, 1.5707964f, 1e-6f);
    // The float nearest to 9.806, compared exactly.
    EXPECT_EQ(d.gravity, 9.805999755859375f);
    EXPECT_FLOAT_EQ(d.windSpeed, 5.0f);
    EXPECT_FLOAT_EQ(d.directionalPower, 3.0f);
    EXPECT_FLOAT_EQ(d.suppressionWaveLength, 0.5f);
    EXPECT_FLOAT_EQ(d.heightMultiplier, 0.1f);
    EXPECT_FALSE(d.foamEnabled);
    EXPECT_FLOAT_EQ(d.foamRate, 0.25f);
    EXPECT_FLOAT_EQ(d.foamScale.x, 10.0f);
    EXPECT_FLOAT_EQ(d.foamScale.y, 10.0f);
    EXPECT_FLOAT_EQ(d.foamRange.x, 0.0f);
    EXPECT_FLOAT_EQ(d.foamRange.y, 0.6f);
    EXPECT_EQ(d.motion, 0.0f);
    EXPECT_FLOAT_EQ(d.radius, 40.0f);
    EXPECT_FLOAT_EQ(d.decayRatio, 0.9f);
    expectVecNear(d.position, KyVector3(10.0f, -20.0f, 0.0f), 1e-6f);

    auto* rect = place<KyRectangularOceanWaveEntity>(R"({"Properties": {"Decay Ratio X %": 50, "Foam Enabled": true},
        "Components": {"KyTransformComponent": {"Properties": {"Scale": {"X": 60, "Y": 30, "Z": 1}}}}})");
    // Asks the entity for a fresh record instead of reading the wave's copy. 50 % becomes 0.5 for
    // X, while Y is not in the data and keeps its default of 0.9. The sizes come from scale X and
    // Y, not from properties.
    const KyWaterRectangularOceanWaveDesc r = rect->makeDesc();
    EXPECT_FLOAT_EQ(r.decayRatioX, 0.5f);
    EXPECT_FLOAT_EQ(r.decayRatioY, 0.9f);
    EXPECT_FLOAT_EQ(r.sizeX, 60.0f);
    EXPECT_FLOAT_EQ(r.sizeY, 30.0f);
    EXPECT_TRUE(r.foamEnabled);

    // The three kinds share one type of their own.
    for (KyEntity* e : std::initializer_list<KyEntity*>{circle, rect, place<KyInfiniteOceanWaveEntity>()})
        EXPECT_EQ(e->getTypeRecord()->parent, &KyBaseOceanWaveEntity::kTypeRecord);
    // The circle, the rectangle and the infinite ocean that was placed inside the loop's list.
    EXPECT_EQ(water->getWaveCount(), 3);
    water->tick(0.5f);
    // Sampled at the circle's centre. Only some displacement is asked for, since the exact height
    // depends on the whole spectrum.
    EXPECT_NE(heightAt(10.0f, -20.0f), 0.0f);
}

// The ocean the water tests and benchmarks build straight through the manager
// is the one the course's entity data makes.
TEST_F(KyOceanWaveEntityTest, FlatCourseOceanRecordIsTheEntitysOwn) {
    // The record is returned by value, so it can be compared without touching the entity again.
    const KyWaterBaseOceanWaveDesc made =
        place<KyInfiniteOceanWaveEntity>(KyWaterFlatCourse::kOceanEntityData)->makeDesc();
    const KyWaterBaseOceanWaveDesc want = KyWaterFlatCourse::oceanDesc();
    EXPECT_EQ(made.complexity, want.complexity);
    // Both arrays must list the fields in the same order, because a failure reports only the
    // index: "field 4" is directionalPower. A float added to the record has to be added to both
    // arrays or it goes unchecked. The comparison is exact, so a default that differs only by
    // rounding fails too.
    const float madeFloats[] = {made.worldSize, made.waveDirection, made.gravity, made.windSpeed,
                                made.directionalPower, made.suppressionWaveLength, made.heightMultiplier,
                                made.foamRate, made.foamScale.x, made.foamScale.y, made.foamRange.x,
                                made.foamRange.y, made.motion};
    const float wantFloats[] = {want.worldSize, want.waveDirection, want.gravity, want.windSpeed,
                                want.directionalPower, want.suppressionWaveLength, want.heightMultiplier,
                                want.foamRate, want.foamScale.x, want.foamScale.y, want.foamRange.x,
                                want.foamRange.y, want.motion};
    for (size_t i = 0; i < std::size(madeFloats); ++i) EXPECT_EQ(madeFloats[i], wantFloats[i]) << "field " << i;
    EXPECT_EQ(made.foamEnabled, want.foamEnabled);
}

// Each part changes the transform of a placed entity and then reads the wave's record. The wave
// pointer is compared where the change must reach the running wave without replacing it.
TEST_F(KyOceanWaveEntityTest, EachKindTakesOnlyItsPartsOfTheTransform) {
    // Circular: the position only.
    auto* circle = place<KyCircularOceanWaveEntity>();
    EXPECT_EQ(circle->getEditMask(), 7u);
    auto* cw = static_cast<KyWaterCircularOceanWave*>(circle->getWave());
    circle->getTransform()->setLocalScale({4.0f, 4.0f, 4.0f}, true);
    // Still the default radius: a scale of 4 must not turn it into 400.
    EXPECT_FLOAT_EQ(cw->getDesc().radius, 100.0f);
    circle->getTransform()->setLocalPosition({25.0f, 5.0f, 0.0f}, true);
    EXPECT_EQ(circle->getWave(), cw);
    expectVecNear(cw->getDesc().position, KyVector3(25.0f, 5.0f, 0.0f), 1e-6f);

    // Rectangular: the position and scale X and Y.
    auto* rect = place<KyRectangularOceanWaveEntity>();
    // The circle's 7 with 64 and 128 added.
    EXPECT_EQ(rect->getEditMask(), 199u);
    auto* rw = static_cast<KyWaterRectangularOceanWave*>(rect->getWave());
    rect->getTransform()->setLocalScale({80.0f, 40.0f, 1.0f}, true);
    EXPECT_FLOAT_EQ(rw->getDesc().sizeX, 80.0f);
    EXPECT_FLOAT_EQ(rw->getDesc().sizeY, 40.0f);
    rect->getTransform()->setLocalPosition({-5.0f, 7.0f, 0.0f}, true);
    expectVecNear(rw->getDesc().position, KyVector3(-5.0f, 7.0f, 0.0f), 1e-6f);

    // Infinite: nothing; the wave keeps its record, grid and time.
    auto* sea = place<KyInfiniteOceanWaveEntity>();
    EXPECT_EQ(sea->getEditMask(), 0u);
    EXPECT_EQ(sea->getLayout(), nullptr);
    auto* sw = static_cast<KyWaterInfiniteOceanWave*>(sea->getWave());
    // The clock has to leave zero first. Otherwise a wave that was wrongly restarted by the move
    // would show the same time as one that was left alone.
    water->tick(1.0f);
    const double time = sw->getTime();
    // A rebuilt grid would raise this count even if the wave object stayed the same.
    const int32_t allocations = sw->getAllocationCount();
    const float h = heightAt(3.0f, 4.0f);
    sea->getTransform()->setLocalPosition({500.0f, 500.0f, 0.0f}, true);
    sea->getTransform()->setLocalScale({3.0f, 3.0f, 3.0f}, true);
    EXPECT_EQ(sea->getWave(), sw);
    EXPECT_EQ(sw->getTime(), time);
    EXPECT_EQ(sw->getAllocationCount(), allocations);
    // Exact equality holds because no tick lies between the two samples.
    EXPECT_EQ(heightAt(3.0f, 4.0f), h);
}

// The circle's box is sized by its radius property, so it exists before any data is loaded. The
// rectangle's box is a unit square centred on the origin, since its size lies in the transform's
// scale.
TEST_F(KyOceanWaveEntityTest, LayoutBoundsFollowRadiusFromConstructionAndRectangleAtLoad) {
    auto* circle = new KyCircularOceanWaveEntity();
    // The fixture's list takes the entity, as it was made here directly and not through load or
    // place.
    entities.push_back(circle);
    expectBounds(circle, {-100.0f, -100.0f, 0.0f}, {100.0f, 100.0f, 1.0f});
    reload(circle, R"({"Properties": {"Radius": 12}})");
    expectBounds(circle, {-12.0f, -12.0f, 0.0f}, {12.0f, 12.0f, 1.0f});

    auto* rect = load<KyRectangularOceanWaveEntity>();
    expectBounds(rect, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 1.0f});
}

// Drives the wave through the script plugs alone. Start must do nothing while a wave runs, and
// Stop must drop the wave instead of pausing it.
TEST_F(KyOceanWaveEntityTest, StartStopAndRestartBeginAfresh) {
    auto* e = place<KyRectangularOceanWaveEntity>(R"({"Properties": {"Initially Active": false}})");
    EXPECT_EQ(e->getWave(), nullptr);
    KyScriptComponent* script = e->getScript();
    script->fire("Stop");  // without a wave: nothing
    script->fire("Start");
    script->fire("Start");
    EXPECT_EQ(water->getWaveCount(), 1);
    auto* first = static_cast<KyWaterRectangularOceanWave*>(e->getWave());
    ASSERT_NE(first, nullptr);
    // One reference held by the entity and one by the manager. The second Start must not have
    // added another.
    EXPECT_EQ(first->refCount, 2);
    water->tick(1.0f);
    EXPECT_GT(first->getTime(), 0.0);
    script->fire("Stop");
    EXPECT_EQ(e->getWave(), nullptr);
    EXPECT_EQ(water->getWaveCount(), 0);
    script->fire("Start");
    auto* second = static_cast<KyWaterRectangularOceanWave*>(e->getWave());
    ASSERT_NE(second, nullptr);
    // The age is compared and not the pointer, because a new wave may be allocated at the address
    // of the old one. After Stop, first must not be read any more.
    EXPECT_EQ(second->getTime(), 0.0);
}

// A changed grid size is applied to the running wave: the object and its clock stay, and only the
// grid is allocated again, from 1 << 4 = 16 to 1 << 7 = 128.
TEST_F(KyOceanWaveEntityTest, NewComplexityOnARunningWaveRebuildsItsGrid) {
    auto* e = place<KyCircularOceanWaveEntity>(R"({"Properties": {"Complexity": "4"}})");
    auto* wave = static_cast<KyWaterCircularOceanWave*>(e->getWave());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->getGridSize(), 16);
    // Taken before the reload, so the test does not depend on how many allocations the first build
    // needs.
    const int32_t allocations = wave->getAllocationCount();
    // Gives the wave an age that a restart would lose.
    water->tick(0.5f);
    reload(e, R"({"Properties": {"Complexity": "7", "Wind Speed": 8}})");
    EXPECT_EQ(e->getWave(), wave);
    EXPECT_EQ(wave->getGridSize(), 128);
    // One rebuild for the whole reload, although two properties changed.
    EXPECT_EQ(wave->getAllocationCount(), allocations + 1);
    EXPECT_FLOAT_EQ(wave->getDesc().windSpeed, 8.0f);
    EXPECT_GT(wave->getTime(), 0.0);  // the same simulation goes on
}
