// Live entities by long-name hash, live projects by root name, the deferred
// release queue, and a script project loaded through the factory and run
// end to end.
#include "KyFastContainerData.h"
#include "KyHash.h"
#include "KyWeakRef.h"

#include "KyFactoryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Checks how live entities and projects are registered, found by name and released, first with
// hand-built entities and then with a script project read from data. Each test starts a
// KyFactoryWorld, whose repository installs the hooks behind postLoad and preRelease and the
// resolver that turns a hash in a KyParams pack back into an entity. An entity needs its name and
// a finishLoad before it is registered, because registration uses the hash stored then.
// KyCountingEntity counts destructions through a pointer to the test's own variable, which can
// still be read once the entity is gone.
class KyCountingEntity : public KyTestLeaf {
public:
    explicit KyCountingEntity(int* deleted) : m_deleted(deleted) {}
    ~KyCountingEntity() override { ++*m_deleted; }
    void onPreRelease() override { ++preReleases; }
    int preReleases = 0;

private:
    int* m_deleted;
};

// A named root finished as a project would be, so its hash is set.
KyEntity* namedRoot(KyEntity* e, const char* name) {
    e->setName(name);
    // Starting from the basis makes a root's hash that of its bare name: "Twin" gives
    // hashFnv32("Twin").
    e->finishLoad(nullptr, kFnv32Basis);
    return e;
}

TEST(KyEntityRepository, SameHashTwiceKeepsTheLaterAndEitherRemovesIt) {
    KyFactoryWorld w;
    w.start();
    KyEntityRepository& r = *w.repository;
    // Stack objects, so no reference is dropped here; the repository is called directly instead of
    // through postLoad.
    KyTestLeaf a, b, c;
    namedRoot(&a, "Twin");
    namedRoot(&b, "Twin");
    namedRoot(&c, "Other");
    r.addEntity(&a);
    r.addEntity(&b);
    r.addEntity(&c);
    EXPECT_EQ(r.findEntity(hashFnv32("Twin")), &b);
    EXPECT_EQ(r.findEntity(hashFnv32("Other")), &c);
    r.removeEntity(&a);
    EXPECT_EQ(r.findEntity(hashFnv32("Twin")), nullptr) << "removal goes by hash, whichever entity it holds";
    r.removeEntity(&b);  // nothing left under the hash: nothing happens
    EXPECT_EQ(r.findEntity(hashFnv32("Other")), &c);
    // 0 is what a parameter pack stores for a null entity, so it has to find nothing.
    EXPECT_EQ(r.findEntity(0), nullptr);
    // Three adds filled two slots, Twin and Other. Removing a emptied Twin although b was stored
    // there, which leaves c.
    EXPECT_EQ(r.getEntityCount(), 1u);
}

TEST(KyEntityRepository, PostLoadRegistersAndArgumentPacksResolve) {
    KyFactoryWorld w;
    w.start();
    auto* root = static_cast<KyTestContainer*>(namedRoot(new KyTestContainer(), "Level"));
    auto* leaf = new KyTestLeaf();
    leaf->setName("Buoy");
    root->addChild(leaf);
    // namedRoot finished the root before it had a child. This second run gives the leaf its hash,
    // under which postLoad then registers it.
    root->finishLoad(nullptr, kFnv32Basis);
    root->postLoad();
    EXPECT_EQ(w.repository->findEntity(hashFnv32("Level/Buoy")), leaf);

    KyParams params;
    params.addEntity(leaf);
    KyParams::KyAccessor read(params);
    EXPECT_EQ(read.getEntity(), leaf);

    root->preRelease();
    EXPECT_EQ(w.repository->findEntity(hashFnv32("Level/Buoy")), nullptr);
    // The pack holds a hash and not a pointer, so the same bytes give null once the entity has
    // left the repository.
    KyParams::KyAccessor again(params);
    EXPECT_EQ(again.getEntity(), nullptr) << "a pre-released entity is no longer found";
    root->removeRef();
}

TEST(KyEntityRepository, ProjectsByRootName) {
    KyFactoryWorld w;
    w.start();
    KyTestContainer one, two;
    one.setName("FrontEnd");
    two.setName("FrontEnd");
    w.repository->addProject(&one);
    w.repository->addProject(&two);
    EXPECT_TRUE(w.repository->hasProject("FrontEnd"));
    // Project names are compared with case.
    EXPECT_FALSE(w.repository->hasProject("frontend"));
    w.repository->removeProject(&two);
    EXPECT_FALSE(w.repository->hasProject("FrontEnd")) << "the set holds the name once";
    w.repository->removeProject(&one);  // absent: nothing
}

TEST(KyEntityRepository, DeferredReleaseWaitsForReadyEntries) {
    KyFactoryWorld w;
    w.start();
    int deleted = 0;
    auto* ready = new KyCountingEntity(&deleted);
    auto* waiting = new KyCountingEntity(&deleted);
    namedRoot(ready, "Ready")->postLoad();
    namedRoot(waiting, "Waiting")->postLoad();
    // Tells whether the entity still exists without keeping it alive; the ASSERT below relies on
    // it before waiting is read again.
    KyWeakRef<KyEntity> waitingRef(waiting);
    // The queue takes over the test's reference: no removeRef follows, and yet both entities are
    // deleted. The flag says whether the entry is ready.
    w.repository->deferRelease(ready, true);
    w.repository->deferRelease(waiting, false);
    EXPECT_EQ(w.repository->getDeferredCount(), 2);

    // One tick pre-releases and frees the ready entry, so its hash no longer resolves, and leaves
    // the other untouched.
    w.repository->tick(0.016f);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(w.repository->getDeferredCount(), 1);
    EXPECT_EQ(w.repository->findEntity(hashFnv32("Ready")), nullptr);
    ASSERT_NE(waitingRef.get(), nullptr) << "an entry that is not ready survives the frame";
    EXPECT_EQ(waiting->preReleases, 0);

    // Empties the queue whatever the ready flag says, so the waiting entry goes too.
    w.repository->releaseDeferredEntities();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(w.repository->getDeferredCount(), 0);
    EXPECT_EQ(w.repository->findEntity(hashFnv32("Waiting")), nullptr);
}

TEST(KyEntityRepository, ReleaseUninstallsTheHooks) {
    KyFactoryWorld w;
    w.start();
    EXPECT_NE(KyEntity::hooks().addToRepository, nullptr);
    EXPECT_NE(KyParams::resolvers().findEntity, nullptr);
    w.repository->release();
    // The hooks are global and not part of the world. Left set, they would lead later tests into a
    // repository that no longer exists.
    EXPECT_EQ(KyEntity::hooks().addToRepository, nullptr);
    EXPECT_EQ(KyEntity::hooks().removeFromRepository, nullptr);
    EXPECT_EQ(KyParams::resolvers().findEntity, nullptr);
}

// A hand-written project through the factory: loading wires the plugs and
// references, post-load registers the entities, and firing runs the chain.
class KyScriptProject : public ::testing::Test {
protected:
    // Follows the steps of a project load: create the root by type, name it, load, finishLoad for
    // the hashes, postLoad to register. The name must be set before finishLoad, since the long
    // names below the root begin with it.
    void SetUp() override {
        // The log is static and shared between tests, so it is emptied both here and in TearDown.
        KyTestScriptEntity::log().clear();
        world.listDatabase({"Path|Test", "KyTestScriptEntity|Script", "KyTestLeaf"});
        world.assets.list(KyAssetServiceIF::kTemplateAssetType, "Props/Lamp", parseJson(readTestFile("lamp.kytpl")));
        world.start();
        world.registerTestTypes();
        data = std::make_unique<KyFastContainerData>(parseJson(readTestFile("script_chain.kyprj")));
        const KyFastContainer rootData = data->getRoot()["RootEntity"];
        root = world.factory->createEntity(rootData["type"].asCString());
        ASSERT_NE(root, nullptr);
        root->setName("Level");
        root->load(rootData["data"]);
        root->finishLoad(nullptr, kFnv32Basis);
        root->postLoad();
    }
    void TearDown() override {
        // root is null when SetUp could not create it or when a test has already released it.
        if (root) {
            root->preRelease();
            root->removeRef();
        }
        KyTestScriptEntity::log().clear();
    }
    // The cast is unchecked, so the path must name a KyTestScriptEntity; a path that finds nothing
    // gives null.
    KyTestScriptEntity* get(const char* path) { return static_cast<KyTestScriptEntity*>(root->findEntity(path)); }

    KyFactoryWorld world;
    std::unique_ptr<KyFastContainerData> data;
    KyEntity* root = nullptr;
};

TEST_F(KyScriptProject, ChainRunsEndToEnd) {
    EXPECT_EQ(root->findChild("Stray"), nullptr) << "a type the database does not list is left out";
    ASSERT_NE(get("Level/Lamp"), nullptr);
    EXPECT_EQ(get("Level/Lamp")->getTypeName(), "#Props/Lamp");
    EXPECT_EQ(get("Level/Lamp")->script->getWidth(), 150);

    KyTestScriptEntity* start = get("Level/Start");
    ASSERT_NE(start, nullptr);
    // Each link was met twice while loading and made once.
    EXPECT_EQ(start->script->getPlug("Out")->getConnectionCount(), 2);
    EXPECT_EQ(get("Level/Logic/Relay")->script->getPlug("In")->getConnectionCount(), 1);

    KyParams none;
    // Plugs run directly and not through a queue, so the log is complete when fire returns. The
    // first connection reaches Relay, which passes on to End before Lamp has its turn.
    start->script->fire("Out", none);
    EXPECT_EQ(KyTestScriptEntity::log(), (std::vector<std::string>{"Relay.In", "End.In", "Lamp.In"}))
        << "connection order, and Relay's own output runs before Start's second connection";

    KyTestScriptEntity::log().clear();
    KyParams withEntity;
    withEntity.addEntity(start);
    start->script->fire("OutEntity", withEntity);
    EXPECT_EQ(KyTestScriptEntity::log(), (std::vector<std::string>{"Watcher.Entity(Start)"}))
        << "the entity record resolves through the repository";

    get("Level/Logic/Oracle")->answer = 31;
    // fire hands back the value returned by the connected entity, here the answer just set on
    // Oracle.
    const KyRetVal answer = start->script->fire("Ask", none);
    EXPECT_EQ(answer.type, KyRetVal::kInt);
    EXPECT_EQ(answer.intValue, 31);
}

TEST_F(KyScriptProject, ReferencesResolveByLongName) {
    EXPECT_EQ(get("Level/Logic/Relay")->script->getRef("Next")->getRefEntity(), get("Level/End"));
    EXPECT_EQ(get("Level/Logic/Watcher")->script->getRef("Next")->getRefEntity(), get("Level/Logic/Oracle"));
    // Start does have a reference named Next, but it points at nothing: getRef gives an object and
    // getRefEntity gives null.
    EXPECT_EQ(get("Level/Start")->script->getRef("Next")->getRefEntity(), nullptr);
    EXPECT_EQ(world.repository->findEntity(hashFnv32("Level/Logic/Oracle")), get("Level/Logic/Oracle"));
}

TEST_F(KyScriptProject, ReleasingTheProjectEmptiesTheRepository) {
    EXPECT_EQ(world.repository->getEntityCount(), 8u);  // Level, Start, Logic, Relay, Watcher, Oracle, End, Lamp
    // One call on the root walks the whole tree and takes all eight entities out.
    root->preRelease();
    EXPECT_EQ(world.repository->getEntityCount(), 0u);
    root->removeRef();
    // Keeps TearDown from releasing the root a second time.
    root = nullptr;
    EXPECT_EQ(world.assets.live, 0);
}
}  // namespace
