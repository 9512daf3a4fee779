// The sample wave projects, loaded from the built content package through
// the asset factory and run on the tick manager with the water manager in
// its "Water" phase: every project places, moves and removes its waves, and
// after its release the manager lists no wave and its pool is full.
#include "KyReadRest.h"
#include "KyAssetFactory.h"
#include "KyCircularOceanWaveEntity.h"
#include "KyCounterEntity.h"
#include "KyDirectionalWaveEntity.h"
#include "KyEntitiesRegistration.h"
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyFakeSys.h"
#include "KyFastContainerData.h"
#include "KyInfiniteOceanWaveEntity.h"
#include "KyParseJson.h"
#include "KyPointWaveEntity.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyScriptComponent.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyTickUntil.h"
#include "KyTypeRegistry.h"
#include "KyWakeWaveEntity.h"
#include "KyWater.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterRegistration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <vector>

namespace {
// Loads sample projects into a small engine built by hand for each test and checks the water they
// leave behind. SetUp brings the managers up one by one, so that the entity factory knows its
// types before a project asks for them. A test then takes a project through loadProject(),
// initialize(), run() and release(), and drops its own reference with removeRef(). The shared
// state is the water manager, whose wave count and node pool show what the entities added or
// returned. The fixture keeps no list of projects, so a test must release its own before TearDown
// takes the managers away.
class KyWaveProjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        file.create();
        // Assets come from the build directory through this component, while the type database and
        // the race project are read from the source tree with a plain std::ifstream.
        file->init(std::string(KY_BINARY_DIR) + "/content/", "");
        tm.create();
        tm->init();
        // The limit is twice the 1/30 s that run() reckons for a tick.
        tm->setMaxStep(1.0f / 15.0f);
        storage.create();
        entities.create();
        entities->init();
        std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Data/DBs/EntityFactoryDB.json", std::ios::binary);
        const std::string text = kyReadRest(in);
        // Kept in a member, so the parsed lines are destroyed only after TearDown has reset the
        // factory that was given their root.
        typeLines = std::make_unique<KyFastContainerData>(parse(text.c_str()));
        entities->addDatabaseLines(typeLines->getRoot());
        // Both calls fill this local registry, and the loop hands each name with its create
        // function to the factory. A type that neither call registers would have no create
        // function there.
        KyTypeRegistry registry;
        registerEntitiesTypes(registry);
        registerWaterTypes(registry);
        for (const auto& t : registry.getEntityTypes()) entities->registerCreateFunction(t.name.c_str(), t.create);
        repository.create();
        repository->init();
        water.create();
        water->init(false);
        // This reference belongs to the fixture, and TearDown gives it back before the water
        // manager goes.
        surface = water->createSurface(KyWaterFlatCourse::surfaceDesc(), nullptr);
        factory = KyAssetFactory::create();
        // A fatal failure here makes googletest skip the test body but still run TearDown, so
        // everything TearDown touches has to be created before this line.
        ASSERT_TRUE(factory->init(nullptr, "Full"));
    }
    // Takes the world down roughly in reverse: the asset factory first, then the surface before
    // the water manager that made it, and the file component last.
    void TearDown() override {
        factory->preRelease();
        factory->release();
        factory->resetInstance();
        delete factory;
        surface->removeRef();
        water.reset();
        repository.reset();
        entities.reset();
        storage.reset();
        tm.reset();
        file.reset();
        // The hooks are reached without an object and so outlive the fixture. Emptying them keeps
        // one test's hooks out of the next.
        KyEntity::hooks() = {};
    }

    // The caller owns the returned project and ends it with release() and removeRef(). A missing
    // asset gives null, so callers assert on the result. A failed load is only recorded and the
    // project is still returned. EXPECT is used because googletest's ASSERT macros need a function
    // returning void.
    KyProject* loadProject(const char* name) {
        auto* asset = factory->createAsset<KyProjectAsset>(name);
        EXPECT_NE(asset, nullptr) << name;
        if (!asset) return nullptr;
        auto* project = new KyProject();
        EXPECT_TRUE(project->load(asset)) << name;
        factory->releaseAsset(asset);
        return project;
    }
    // Checks two things, because a node could be out of the wave list and still not be back in the
    // pool.
    void expectWaterEmpty() {
        EXPECT_EQ(water->getWaveCount(), 0);
        EXPECT_EQ(water->getNodePool().getUsedCount(), 0);
    }
    // The predicate never holds, so tickUntil has no early stop and the tick count decides:
    // run(5.0) asks for 150 ticks. A fraction of a tick is cut off.
    int run(double seconds) {
        return tickUntil(sys, tm.get(), [] { return false; }, int(seconds * 30.0));
    }

    KyFakeSys sys;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyEntityFactory> entities;
    KyScopedComponent<KyEntityRepository> repository;
    KyScopedComponent<KyWater> water;
    KyWaterSurface* surface = nullptr;
    KyAssetFactory* factory = nullptr;
    std::unique_ptr<KyFastContainerData> typeLines;
};
}  // namespace

TEST_F(KyWaveProjectsTest, FlatCourseSwellRollsAndLeavesWithItsProject) {
    KyProject* project = loadProject("Sandbox/FlatCourseSwell");
    ASSERT_NE(project, nullptr);
    // The cast is unchecked and relies on the project placing this class under this name. A name
    // that is not found stays null through the cast and is caught by the assert.
    auto* swell = static_cast<KyDirectionalWaveEntity*>(project->getRootEntity()->findEntity("Root/Swell"));
    ASSERT_NE(swell, nullptr);
    // Loading alone adds no wave; the wave appears with initialize().
    EXPECT_EQ(water->getWaveCount(), 0);
    project->initialize();
    auto* wave = static_cast<KyWaterDirectionalWave*>(swell->getWave());
    ASSERT_NE(wave, nullptr);
    // The project file and the course code describe the same swell separately, and comparing the
    // fields keeps the two in step.
    const KyWaterDirectionalWaveDesc course = KyWaterFlatCourse::swellDesc();
    EXPECT_FLOAT_EQ(wave->getDesc().frequency, course.frequency);
    EXPECT_FLOAT_EQ(wave->getDesc().waveNumber, course.waveNumber);
    EXPECT_FLOAT_EQ(wave->getDesc().sizeX, course.sizeX);
    EXPECT_FLOAT_EQ(wave->getDesc().maxHeight, course.maxHeight);
    run(1.0);
    // The bound leaves a margin of about three ticks of 1/30 s and does not demand an exact sum.
    EXPECT_GT(wave->getTime(), 0.9f);
    swell->getTransform()->setLocalPosition({20.0f, 0.0f, 0.0f}, true);
    // The same pointer shows that the move updated the wave in place and did not replace it.
    EXPECT_EQ(swell->getWave(), wave);
    project->release();
    project->removeRef();
    expectWaterEmpty();
}

TEST_F(KyWaveProjectsTest, WaveEntitiesSampleRunsEveryEntity) {
    KyProject* project = loadProject("Sandbox/WaveEntities");
    ASSERT_NE(project, nullptr);
    KyEntity* root = project->getRootEntity();
    auto* splash = static_cast<KyPointWaveEntity*>(root->findEntity("Root/Splash"));
    auto* wake = static_cast<KyWakeWaveEntity*>(root->findEntity("Root/Wake"));
    auto* expired = static_cast<KyCounterEntity*>(root->findEntity("Root/Expired"));
    ASSERT_TRUE(splash && wake && expired);
    project->initialize();
    // Flow, whirlpool, frozen wake, buoy, bump, bank, cove and bay from the start.
    EXPECT_EQ(water->getWaveCount(), 8);
    auto* cove = static_cast<KyCircularOceanWaveEntity*>(root->findEntity("Root/Cove"));
    ASSERT_NE(cove, nullptr);
    auto* coveWave = static_cast<KyWaterCircularOceanWave*>(cove->getWave());
    ASSERT_NE(coveWave, nullptr);
    cove->getTransform()->setLocalPosition({240.0f, 250.0f, 0.0f}, true);
    EXPECT_FLOAT_EQ(coveWave->getDesc().position.x, 240.0f);
    // Splashes start at about 0, 2 and 4 s. By 5 s the first has ended at 3.4 s, while the others
    // would last until 5.4 and 7.4 s, so one has expired and two are alive.
    run(5.0);
    // The script emits at once and every 2 s; each splash lives 3.4 s.
    EXPECT_GE(expired->getCount(), 1);
    EXPECT_FALSE(splash->getEmitQueue().empty());
    // The motion drags the wake along +Y and leaves segments behind.
    EXPECT_NE(wake->getSegment(), nullptr);
    EXPECT_GT(wake->getTransform()->getWorldPosition().y, -150.0f);
    EXPECT_GE(wake->getLiveSegmentCount(), 2);
    EXPECT_GT(water->getWaveCount(), 10);
    // Splashes are still alive at this point, and releasing the project must not count them as
    // expired. The counter is read again before removeRef(), while the test's reference still
    // holds the project.
    const int32_t expiredBefore = expired->getCount();
    project->release();
    EXPECT_EQ(expired->getCount(), expiredBefore);
    project->removeRef();
    expectWaterEmpty();
}

TEST_F(KyWaveProjectsTest, OpenOceanSwellsEverywhereAndLeavesWithItsProject) {
    KyProject* project = loadProject("Sandbox/OpenOcean");
    ASSERT_NE(project, nullptr);
    auto* ocean = static_cast<KyInfiniteOceanWaveEntity*>(project->getRootEntity()->findEntity("Root/Ocean"));
    ASSERT_NE(ocean, nullptr);
    EXPECT_EQ(water->getWaveCount(), 0);
    project->initialize();
    auto* wave = static_cast<KyWaterInfiniteOceanWave*>(ocean->getWave());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->getBaseDesc().complexity, 4);
    EXPECT_EQ(wave->getGridSize(), 16);
    EXPECT_FLOAT_EQ(wave->getBaseDesc().worldSize, 100.0f);
    EXPECT_FLOAT_EQ(wave->getBaseDesc().windSpeed, 5.0f);
    EXPECT_FLOAT_EQ(wave->getBaseDesc().heightMultiplier, 0.1f);
    run(1.0);
    EXPECT_GT(wave->getTime(), 0.9);
    KyWaterPhysicsVertex far;
    // The point lies more than two world sizes of 100 from the origin, so a height there shows
    // that the ocean does not end with its first tile.
    water->getSurfaceDataAtPoint(far, {230.0f, -170.0f, 0.0f});
    EXPECT_NE(far.height, 0.0f);
    // Moving it changes nothing; a stop removes the wave at once.
    ocean->getTransform()->setLocalPosition({20.0f, 0.0f, 0.0f}, true);
    EXPECT_EQ(ocean->getWave(), wave);
    ocean->getScript()->fire("Stop");
    EXPECT_EQ(ocean->getWave(), nullptr);
    expectWaterEmpty();
    // From here on the old wave pointer is not used, since Stop gave that wave up; the entity is
    // asked again.
    ocean->getScript()->fire("Start");
    ASSERT_NE(ocean->getWave(), nullptr);
    EXPECT_EQ(water->getWaveCount(), 1);
    project->release();
    project->removeRef();
    expectWaterEmpty();
}

// The wave sample is loaded at start-up next to the race: none of its waves
// (a 2 m/s current among them) may reach the sample track, or the boats on
// the grid drift before the start and the water pushes them along the way.
TEST_F(KyWaveProjectsTest, WaveEntitiesSampleLeavesTheSampleTrackStill) {
    // The race is searched as text and never loaded, so it adds nothing to the world. Only X and Y
    // are taken, and Z is set to 0.
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/Projects/Games/Sample_Race.kyprj", std::ios::binary);
    const std::string text = kyReadRest(in);
    // Every placed entity of the race: grid slots, waypoints and markers.
    const std::regex position(R"re("Position":\s*\{\s*"X":\s*(-?[0-9.]+),\s*"Y":\s*(-?[0-9.]+))re");
    std::vector<KyVector3> points;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), position); it != std::sregex_iterator(); ++it)
        points.emplace_back(std::stof((*it)[1]), std::stof((*it)[2]), 0.0f);
    // Guards against a pattern that no longer matches the file: with no points the loops below
    // would pass without checking anything.
    ASSERT_GE(points.size(), 20u);
    KyProject* project = loadProject("Sandbox/WaveEntities");
    ASSERT_NE(project, nullptr);
    project->initialize();
    run(3.0);
    // Still water proves something only if the sample really has waves running.
    ASSERT_GT(water->getWaveCount(), 0);
    // Between the race's points too: the course runs from one to the next.
    std::vector<KyVector3> samples;
    // Each pair gives its start and the points at 1/4, 1/2 and 3/4, so 0 to 40 yields 0, 10, 20
    // and 30, and 40 comes as the start of the next pair. The modulo joins the last point to the
    // first. Pairs follow the order in the file.
    for (size_t i = 0; i < points.size(); ++i)
        for (int k = 0; k < 4; ++k)
            samples.push_back(points[i] + (points[(i + 1) % points.size()] - points[i]) * (float(k) / 4.0f));
    for (const KyVector3& p : samples) {
        KyWaterPhysicsVertex v;
        water->getSurfaceDataAtPoint(v, p);
        EXPECT_NEAR(v.velocity.x, 0.0f, 1e-3f) << p.x << " " << p.y;
        EXPECT_NEAR(v.velocity.y, 0.0f, 1e-3f) << p.x << " " << p.y;
        EXPECT_NEAR(v.height, 0.0f, 1e-3f) << p.x << " " << p.y;
    }
    project->release();
    project->removeRef();
}
