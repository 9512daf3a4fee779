// Tree structure, look-ups and lifecycle walks of entities.
#include "KyHash.h"
#include "KyParams.h"
#include "KyWeakRef.h"

#include "KyEntityTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Checks the rules of entity trees: child order, long-name hashes, look-ups by path and property
// name, the order of lifecycle callbacks, event passing and ownership of children. Trees are built
// by hand with named and addChild, or loaded from short JSON texts where the rule concerns data;
// tests that load or count registrations set up a KyTestWorld first. addChild takes over the
// creator's reference, so one removeRef on the root frees the tree. For the lifecycle test,
// callbacks append lines to the vector behind g_log, so that a whole walk can be compared as a
// list.
std::vector<std::string> childNames(const KyEntity* e) {
    std::vector<std::string> names;
    for (const KyEntity* c : e->getChildren()) names.push_back(c->getName());
    return names;
}

// Returns its argument, so an entity can be created, named and added in one expression.
KyEntity* named(KyEntity* e, const char* name) {
    e->setName(name);
    return e;
}

// Writes one line per hook into a shared log.
std::vector<std::string>* g_log = nullptr;

// Writes through g_log without checking it, as KyLogEntity does, so g_log must point at a vector
// before any walk starts. It has no hooks for load finished or game release, and those walks
// therefore log entities alone.
class KyLogComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;
    using KyComponent::KyComponent;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Log"; }
    void onPostLoad() override { g_log->push_back(getOwner()->getName() + ".component.post"); }
    void onPreRelease() override { g_log->push_back(getOwner()->getName() + ".component.pre"); }
    void onGameInitialize() override { g_log->push_back(getOwner()->getName() + ".component.init"); }
};
const KyTypeRecord KyLogComponent::kTypeRecord{"KyLogComponent", &KyComponent::kTypeRecord};

class KyLogEntity : public KyEntity {
public:
    explicit KyLogEntity(uint32_t flags = kFlagContainer) : KyEntity(flags) { addComponent(new KyLogComponent(this)); }
    void onPostLoad() override { g_log->push_back(getName() + ".post"); }
    void onPreRelease() override { g_log->push_back(getName() + ".pre"); }
    void onGameInitialize() override { g_log->push_back(getName() + ".init"); }
    void onGameRelease() override { g_log->push_back(getName() + ".release"); }
    void onLoadFinished() override { g_log->push_back(getName() + ".finished"); }
};
}  // namespace

TEST(KyEntityTree, ContainersSortFirstThenByteOrder) {
    KyEntity* level = named(new KyTestContainer(), "Level");
    level->addChild(named(new KyTestLeaf(), "C"));
    level->addChild(named(new KyTestContainer(), "a"));
    level->addChild(named(new KyTestLeaf(), "A"));
    level->addChild(named(new KyTestContainer(), "B"));
    level->addChild(named(new KyTestLeaf(), "AB"));
    // Bytes are compared, not letters: "B" (66) comes before "a" (97), and "A" before the longer
    // "AB". The containers B and a still precede the leaf A.
    EXPECT_EQ(childNames(level), (std::vector<std::string>{"B", "a", "A", "AB", "C"}));
    EXPECT_EQ(level->findChild("a")->getParent(), level);
    // Look-up is exact in case, so "b" does not find "B".
    EXPECT_EQ(level->findChild("b"), nullptr);
    level->removeRef();
}

TEST(KyEntityTree, LongNameHashesContinueTheParentsHash) {
    KyEntity* level = named(new KyTestContainer(), "Level");
    KyEntity* boat = named(new KyTestLeaf(), "Boat1");
    level->addChild(boat);
    EXPECT_EQ(boat->getLongNameHash(), kFnv32Basis);  // until finishLoad
    level->finishLoad(nullptr, kFnv32Basis);
    EXPECT_EQ(boat->getLongNameHash(), hashFnv32("Level/Boat1"));
    EXPECT_EQ(level->getLongNameHash(), hashFnv32("Level"));
    // Hashing on from a stored hash equals hashing the joined text in one go. Baked blobs of
    // components use this key, with no separator before the class name.
    EXPECT_EQ(hashFnv32(boat->getTransform()->getClassName(), boat->getLongNameHash()),
              hashFnv32("Level/Boat1KyTransformComponent"));
    EXPECT_EQ(boat->getLongName(), "Level/Boat1");
    // A rename shows at once in the long name, in the stored hash only after
    // the next finishLoad.
    boat->setName("Boat2");
    EXPECT_EQ(boat->hashLongName(), hashFnv32("Level/Boat2"));
    EXPECT_EQ(boat->getLongNameHash(), hashFnv32("Level/Boat1"));
    level->removeRef();
}

TEST(KyEntityTree, ChildEntitiesRules) {
    KyTestWorld world;
    // A name given twice: one child, loaded with the later data.
    KyEntity* root = loadTree("KyTestContainer", "Root", KyBakedJson(R"({"ChildEntities": [
        {"type": "KyTestLeaf", "name": "X", "data": {"Properties": {"Count": 1}}},
        {"type": "KyTestLeaf", "name": "X", "data": {"Properties": {"Count": 2}}},
        {"type": "KyUnknown", "name": "Y", "data": {}},
        {"type": "KyTestLeaf", "name": "Z"}]})").root());
    // Y is dropped for its unknown type, while Z has no "data" at all and is still created.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"X", "Z"}));
    EXPECT_EQ(static_cast<KyTestLeaf*>(root->findChild("X"))->count, 2);
    root->removeRef();

    // A constructor-made child that the data does not name loads from the
    // empty value; both are sorted.
    KyEntity* rig = KyTestWorld::create("KyTestRig");
    auto* cam = static_cast<KyTestLeaf*>(rig->findChild("Cam"));
    // Set by hand to something other than the default, so the 3 expected below shows that load
    // reset it.
    cam->count = 42;
    rig->load(KyBakedJson(R"({"ChildEntities": [{"type": "KyTestContainer", "name": "Light", "data": {}}]})").root());
    // Light was added after Cam but is a container, so it sorts ahead.
    EXPECT_EQ(childNames(rig), (std::vector<std::string>{"Light", "Cam"}));
    EXPECT_EQ(cam->count, 3);
    rig->removeRef();

    // Without the container bit "ChildEntities" is neither read nor written.
    KyEntity* leaf = loadTree("KyTestLeaf", "Leaf",
                              KyBakedJson(R"({"ChildEntities": [{"type": "KyTestLeaf", "name": "Q"}]})").root());
    EXPECT_TRUE(leaf->getChildren().empty());
    // addChild itself does not ask for the container bit, so a leaf can hold a child that saving
    // then ignores.
    leaf->addChild(named(new KyTestLeaf(), "Manual"));
    KyJsonContainer saved;
    leaf->save(saved);
    EXPECT_FALSE(saved.hasMember("ChildEntities"));
    leaf->removeRef();
}

TEST(KyEntityTree, FindEntityPaths) {
    KyEntity* level = named(new KyTestContainer(), "Level");
    KyEntity* boats = named(new KyTestContainer(), "Boats");
    KyEntity* boat1 = named(new KyTestLeaf(), "Boat1");
    // Shares its name with boat1 but has another parent, so the cases can tell which of the two a
    // path reached.
    KyEntity* direct = named(new KyTestLeaf(), "Boat1");
    level->addChild(boats);
    level->addChild(direct);
    boats->addChild(boat1);

    // A path with a slash starts at the tree's root, skips its first part and follows the rest
    // down by child name. "Level/Boats/Boat1" therefore steps to Boats and then to Boat1 even when
    // asked from a leaf, and any missing step gives null.
    struct Case {
        const KyEntity* from;
        const char* path;
        const KyEntity* expected;
    } cases[] = {
        {level, "Level/Boats/Boat1", boat1},
        {boat1, "Level/Boats/Boat1", boat1},  // from anywhere in the tree
        {direct, "Level/Boats", boats},
        {level, "Boats", boats},              // a single name: a direct child
        {level, "Level", level},
        {level, "Nope/Boat1", direct},        // the first name is not compared
        {level, "Level/Boats/Nope", nullptr},
        {level, "Level/Nope/Boat1", nullptr},
        {level, "", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->findEntity(c.path), c.expected) << c.path << " from " << c.from->getName();
    level->removeRef();
}

TEST(KyEntityTree, FindEntityRelativeToTheEnclosingTemplateInstance) {
    KyTestWorld world;
    world.assets.list("KyTemplateAsset", "Crate", parseJson(readTestFile("barrel.kytpl")));
    KyEntity* level = loadTree("KyTestContainer", "Level", KyBakedJson(R"({"ChildEntities": [
        {"type": "#Crate", "name": "Crate1", "data": {}},
        {"type": "KyTestLeaf", "name": "Lid", "data": {}}]})").root());
    KyEntity* crate = level->findChild("Crate1");
    KyEntity* innerLid = crate->findChild("Lid");
    ASSERT_NE(innerLid, nullptr);
    // With true the search starts at the nearest template instance above, here Crate1, instead of
    // the root. The first part is skipped as usual, which is why "Any/Body" works as well.
    EXPECT_EQ(innerLid->findEntity("Crate1/Lid", true), innerLid);
    EXPECT_EQ(innerLid->findEntity("Any/Body", true), crate->findChild("Body"));
    // Without the flag the search begins at Level, so the same name finds the outer Lid and not
    // the one in the crate.
    EXPECT_EQ(innerLid->findEntity("Level/Lid"), level->findChild("Lid"));
    // The instance root itself, with no instance above it, starts at itself.
    EXPECT_EQ(crate->findEntity("X/Body", true), crate->findChild("Body"));
    // Outside any instance the project root is the start.
    EXPECT_EQ(level->findChild("Lid")->findEntity("Level/Crate1", true), crate);
    level->removeRef();
    EXPECT_EQ(world.assets.live, 0);
}

TEST(KyEntityTree, FindPropertyOwnThenOneComponent) {
    KyTestLeaf* leaf = new KyTestLeaf();
    EXPECT_EQ(leaf->findProperty("Speed")->getName(), std::string("Speed"));
    KyProperty* position = leaf->findProperty("Transform/Position");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position, leaf->getTransform()->getProperties().find("Position"));
    // Components are addressed by their short name, "Test" here, and not by the class name
    // KyTestComponent.
    EXPECT_EQ(leaf->findProperty("Test/Strength"), leaf->test->getProperties().find("Strength"));
    EXPECT_EQ(leaf->findProperty("Transform/Strength"), nullptr);  // only the first matching component
    EXPECT_EQ(leaf->findProperty("Transform/Nope"), nullptr);
    EXPECT_EQ(leaf->findProperty("Nope/Position"), nullptr);
    // Position belongs to the transform component; without the "Transform/" prefix just the
    // entity's own properties are searched.
    EXPECT_EQ(leaf->findProperty("Position"), nullptr);
    // An over-long name must come back as null like any other unknown one: 10 characters of prefix
    // plus 250.
    const std::string longName = "Transform/" + std::string(250, 'x');  // 260 characters
    EXPECT_EQ(leaf->findProperty(longName.c_str()), nullptr);
    EXPECT_EQ(leaf->getComponent<KyTestComponent>(), leaf->test);
    // Asked for the base type, the look-up returns the first component that fits; the transform is
    // in the list before the test component.
    EXPECT_EQ(leaf->getComponent<KyComponent>(), leaf->getTransform());
    EXPECT_EQ(leaf->getComponent<KyLogComponent>(), nullptr);
    EXPECT_TRUE(leaf->isA<KyEntity>());
    EXPECT_FALSE(leaf->isA<KyTestContainer>());
    leaf->removeRef();
}

TEST(KyEntityTree, LifecycleWalksAreOrderedAndIdempotent) {
    KyTestWorld world;
    std::vector<std::string> log;
    g_log = &log;
    KyEntity* root = named(new KyLogEntity(), "R");
    root->addChild(named(new KyLogEntity(), "B"));
    root->addChild(named(new KyLogEntity(), "A"));
    // Left out of the repository by its flag, but it still takes part in every walk below.
    KyEntity* hidden = named(new KyLogEntity(KyEntity::kFlagContainer | KyEntity::kFlagNotRegistered), "C");
    root->addChild(hidden);

    root->preRelease();  // never post-loaded: nothing
    EXPECT_TRUE(log.empty());
    root->postLoad();
    root->postLoad();
    // Each entity runs its own components first, then its children in sorted order, then itself,
    // so A comes before B although it was added later. The list holds each line once, which shows
    // that the second postLoad did nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"R.component.post", "A.component.post", "A.post", "B.component.post",
                                              "B.post", "C.component.post", "C.post", "R.post"}));
    EXPECT_EQ(world.registered.size(), 3u);  // C is not registered
    EXPECT_TRUE(root->hasFlag(KyEntity::kFlagPostLoaded));

    log.clear();
    root->gameInitialize();
    root->gameInitialize();
    // Four entities with one line each and one for each of their components; the repeated call
    // adds none.
    EXPECT_EQ(log.size(), 8u);
    EXPECT_EQ(log.front(), "R.component.init");
    EXPECT_EQ(log.back(), "R.init");
    log.clear();
    root->gameRelease();
    root->gameRelease();
    // Children are released before their parent.
    EXPECT_EQ(log, (std::vector<std::string>{"A.release", "B.release", "C.release", "R.release"}));

    log.clear();
    root->preRelease();
    EXPECT_EQ(log.back(), "R.pre");
    EXPECT_TRUE(world.registered.empty());
    EXPECT_FALSE(root->hasFlag(KyEntity::kFlagPostLoaded));

    log.clear();
    root->finishLoad(nullptr, kFnv32Basis);  // children finish before the parent
    EXPECT_EQ(log, (std::vector<std::string>{"A.finished", "B.finished", "C.finished", "R.finished"}));
    root->removeRef();
    // log is a local vector, so the global pointer must not outlive this test.
    g_log = nullptr;
}

TEST(KyEntityTree, EventsPassDownTheTree) {
    KyEntity* root = named(new KyTestContainer(), "R");
    KyEntity* child = named(new KyTestLeaf(), "C");
    root->addChild(child);
    int rootCalls = 0, childCalls = 0;
    // The handlers hold references to the counters, which outlive the tree because root is
    // released before the test returns.
    root->getEventMap().registerHandler("Ping", [&](const KyParams&) { ++rootCalls; });
    child->getEventMap().registerHandler("Ping", [&](const KyParams&) { ++childCalls; });
    KyParams params;
    root->handleEvent(hashFnv32("Ping"), params);
    EXPECT_EQ(rootCalls, 1);
    EXPECT_EQ(childCalls, 0);
    // The first call reached the root alone. This one reaches both, taking rootCalls from 1 to 2
    // and childCalls from 0 to 1.
    root->handleEventRecursive(hashFnv32("Ping"), params);
    EXPECT_EQ(rootCalls, 2);
    EXPECT_EQ(childCalls, 1);
    root->removeRef();
}

TEST(KyEntityTree, DestroyingAParentReleasesItsChildren) {
    KyEntity* root = named(new KyTestContainer(), "R");
    KyEntity* kept = named(new KyTestLeaf(), "Kept");
    KyEntity* dropped = named(new KyTestLeaf(), "Dropped");
    root->addChild(kept);
    root->addChild(dropped);
    // kept now has two references, the parent's and this one; dropped has the parent's alone.
    // Destroying the root takes one from each, which leaves 1 and 0.
    kept->addRef();
    KyWeakRef<KyEntity> keptRef(kept), droppedRef(dropped), rootRef(root);
    root->removeRef();
    EXPECT_EQ(rootRef.get(), nullptr);
    EXPECT_EQ(droppedRef.get(), nullptr);
    ASSERT_EQ(keptRef.get(), kept);
    // The dying parent clears the link, so a child that survives does not point at freed memory.
    EXPECT_EQ(kept->getParent(), nullptr);
    // The weak reference is not counted.
    EXPECT_EQ(kept->refCount, 1);
    kept->removeRef();
}
