// Loads the sandbox logic sample from data/ and runs it headless to its end:
// a start trigger crosses a script group's entry relay, a delay feeds a
// random trigger that counts laps, a comparison decides through an if
// whether to go round again, and the exit relay marks the run done and
// passes a persistent one-shot filter that remembers the first finish.
#include "KyReadRest.h"
#include "KyBooleanEntity.h"
#include "KyCounterEntity.h"
#include "KyDelayEntity.h"
#include "KyEntity.h"
#include "KyEntityFactory.h"
#include "KyFakeSys.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLogicTestSupport.h"
#include "KyRand.h"
#include "KyScopedComponent.h"
#include "KyScriptLogicTypes.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyTickUntil.h"

#include <fstream>
#include <iterator>

namespace {
std::string readData(const char* path) {
    std::ifstream in(std::string(KY_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return kyReadRest(in);
}

std::unique_ptr<KyFastContainerData> bakeData(const char* path) {
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, readData(path))) << path << ": " << reader.getErrorText();
    return std::make_unique<KyFastContainerData>(doc);
}

class KyLogicSampleTest : public ::testing::Test {
protected:
    // The factory as start-up builds it: the sample type database, then the
    // create functions of the registry of entity types.
    void SetUp() override {
        factory.create();
        factory->init();
        database = bakeData("Data/DBs/EntityFactoryDB.json");
        factory->addDatabaseLines(database->getRoot());
        int32_t count = 0;
        const KyScriptLogicType* types = getScriptLogicTypes(count);
        for (int32_t i = 0; i < count; ++i) factory->registerCreateFunction(types[i].name, types[i].create);
        tm.create();
        tm->init();
        tm->setMaxStep(1.0f / 15.0f);
        storage.create();
    }
    void TearDown() override {
        storage.reset();
        tm.reset();
        factory.reset();
        KyEntity::hooks() = {};
    }

    // Creates, loads and finishes the project's root as the project loader
    // does, then post-loads it.
    KyEntity* loadProject() {
        data = bakeData("Projects/Sandbox/LogicSample.kyprj");
        const KyFastContainer root = data->getRoot()["RootEntity"];
        KyEntity* e = factory->createEntity(root["type"].asCString());
        EXPECT_NE(e, nullptr);
        if (!e) return nullptr;
        e->setName("Root");
        e->load(root["data"]);
        e->finishLoad(nullptr, 0x811c9dc5u);
        e->postLoad();
        return e;
    }

    // Starts the graph and runs 1/30 s frames until "Done" is set; the
    // number of frames it took.
    int runToEnd(KyEntity* root) {
        auto* done = static_cast<KyBooleanEntity*>(root->findEntity("Root/Done"));
        call(root->findEntity("Root/Start"), "Trigger", sampleParams());
        int frames = 0;
        while (done && !done->getValue() && frames < 200) {
            sys.advance(1.0 / 30.0);
            tm->tick();
            ++frames;
        }
        return frames;
    }

    KyFakeSys sys;
    KyScopedComponent<KyEntityFactory> factory;
    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyStorageManager> storage;
    std::unique_ptr<KyFastContainerData> database;
    std::unique_ptr<KyFastContainerData> data;
};
}  // namespace

TEST_F(KyLogicSampleTest, RunsToItsEnd) {
    KyRand::global().reseed(8);
    KyEntity* root = loadProject();
    ASSERT_NE(root, nullptr);
    auto* done = static_cast<KyBooleanEntity*>(root->findEntity("Root/Done"));
    auto* laps = static_cast<KyCounterEntity*>(root->findEntity("Root/Logic/Laps"));
    auto* bonus = static_cast<KyCounterEntity*>(root->findEntity("Root/Logic/Bonus"));
    auto* wait = static_cast<KyDelayEntity*>(root->findEntity("Root/Logic/Wait"));
    ASSERT_TRUE(done && laps && bonus && wait);
    ASSERT_TRUE(done->isA<KyBooleanEntity>() && laps->isA<KyCounterEntity>() && wait->isA<KyDelayEntity>());
    EXPECT_EQ(laps->getTarget(), 3);

    call(root->findEntity("Root/Start"), "Trigger", sampleParams());
    EXPECT_EQ(wait->getPendingCount(), 1);

    // 1/30 s frames; three laps of 0.5 s each (the delay ticks in
    // "Decision", which sees the previous frame's step).
    const int frames = tickUntil(sys, tm, [&] { return done->getValue(); }, 200);
    EXPECT_TRUE(done->getValue());
    EXPECT_EQ(laps->getCount(), 3);
    EXPECT_LE(bonus->getCount(), 3);
    EXPECT_EQ(wait->getPendingCount(), 0);
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 50);

    // Nothing is left running: more frames change nothing.
    for (int i = 0; i < 60; ++i) {
        sys.advance(1.0 / 30.0);
        tm->tick();
    }
    EXPECT_EQ(laps->getCount(), 3);
    root->preRelease();
    root->removeRef();
}

TEST_F(KyLogicSampleTest, RemembersTheFirstFinishInTheSharedDataAcrossLoads) {
    for (int run = 0; run < 2; ++run) {
        KyRand::global().reseed(8 + run);
        KyEntity* root = loadProject();
        ASSERT_NE(root, nullptr);
        auto* seen = static_cast<KyBooleanEntity*>(root->findEntity("Root/FirstFinishSeen"));
        ASSERT_TRUE(seen && seen->isA<KyBooleanEntity>());
        runToEnd(root);
        EXPECT_TRUE(static_cast<KyBooleanEntity*>(root->findEntity("Root/Done"))->getValue()) << run;
        EXPECT_EQ(seen->getValue(), run == 0) << run;
        EXPECT_TRUE(storage->getSharedData()["PersistentData"]["SandboxFirstFinish"].asBool());
        root->preRelease();
        root->removeRef();
    }
}

TEST_F(KyLogicSampleTest, EveryRegisteredTypeIsListedAndCreatedUnderItsClassName) {
    int32_t count = 0;
    const KyScriptLogicType* types = getScriptLogicTypes(count);
    EXPECT_EQ(count, 41);
    for (int32_t i = 0; i < count; ++i) {
        KyEntity* e = factory->createEntity(types[i].name);
        ASSERT_NE(e, nullptr) << types[i].name;
        EXPECT_STREQ(e->getTypeRecord()->className, types[i].name);
        EXPECT_EQ(e->getTypeName(), types[i].name);
        e->removeRef();
    }
    EXPECT_EQ(createScriptLogicEntity("KyScriptGroupConnectionEntity"), nullptr);
    EXPECT_EQ(factory->createEntity("KyScriptGroupConnectionEntity"), nullptr);
}
