// Transform composition, setters and callbacks; the layout, motion and
// instigator components.
#include "Ky3dLayoutComponent.h"
#include "KyExpectVecNear.h"
#include "KyHash.h"
#include "KyInstigatorComponent.h"
#include "KyMathUtil.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"
#include "KyParseJson.h"

#include "KyEntityTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// Rotations are in degrees in the data but in radians in the code, so a loaded 90 is compared with
// this value.
constexpr float kHalfPi = 1.5707964f;

void expectNear(const KyVector3& a, const KyVector3& b, float tolerance = 1e-5f) { expectVecNear(a, b, tolerance); }

// Returns the entity so that creating and naming it fit in one expression.
KyEntity* transformComponentNamed(KyEntity* e, const char* name) {
    e->setName(name);
    return e;
}

// Parent at (10, 0, 0) turned 90° about Z and scaled 2; child at local (1, 0, 0).
struct Rig {
    Rig() {
        parent = transformComponentNamed(new KyTestContainer(), "Parent");
        child = transformComponentNamed(new KyTestContainer(), "Child");
        grandchild = transformComponentNamed(new KyTestLeaf(), "Grandchild");
        // The tree is built before the load, so the Child entry of the data fills the entity that
        // is already there and the pointers kept here stay in use.
        parent->addChild(child);
        child->addChild(grandchild);
        parent->load(KyBakedJson(R"({"Components": {"KyTransformComponent": {"Properties": {
            "Position": {"X": 10, "Y": 0, "Z": 0}, "Rotation": {"X": 0, "Y": 0, "Z": 90},
            "Scale": {"X": 2, "Y": 2, "Z": 2}}}},
            "ChildEntities": [{"type": "KyTestContainer", "name": "Child", "data": {"Components": {
            "KyTransformComponent": {"Properties": {"Position": {"X": 1, "Y": 0, "Z": 0},
            "Scale": {"X": 1, "Y": 3, "Z": 1}}}}}}]})")
                         .root());
        // Follows the load of the whole tree; the tests read world values only after this.
        parent->finishLoad(nullptr, kFnv32Basis);
    }
    // Releasing the parent takes its children along, so they aren't released here. The body runs
    // before the members are destroyed, so the entities go while the world still exists.
    ~Rig() { parent->removeRef(); }

    KyTestWorld world;
    KyEntity* parent;
    KyEntity* child;
    KyEntity* grandchild;
};
}  // namespace

TEST(KyTransformComponent, RootLoadsPositionAndRotation) {
    KyEntity* root = transformComponentNamed(new KyTestLeaf(), "Root");
    root->load(KyBakedJson(R"({"Components": {"KyTransformComponent": {"Properties": {
        "Position": {"X": 1, "Y": 2, "Z": 3}, "Rotation": {"X": 0, "Y": 0, "Z": 90}}}}})")
                   .root());
    root->finishLoad(nullptr, kFnv32Basis);
    const KyTransformComponent* t = root->getTransform();
    // Builds the expected matrix the same way, rotation first and translation after, which allows
    // an exact comparison. A root has no parent, so its local and world matrix are equal.
    KyMatrix expected = KyMathUtil::eulerAnglesToMatrix({0, 0, kHalfPi});
    expected.setTranslation({1, 2, 3});
    EXPECT_EQ(t->getLocalTransform(), expected);
    EXPECT_EQ(t->getWorldTransform(), expected);
    EXPECT_EQ(t->getLocalTransform().m[3][3], 1.0f);
    EXPECT_EQ(t->getWorldRotation(), t->getLocalRotation());
    EXPECT_FLOAT_EQ(t->getLocalRotation().z, kHalfPi);
    root->removeRef();
}

TEST(KyTransformComponent, ChildUnderAMovedAndTurnedParent) {
    Rig rig;
    const KyTransformComponent* c = rig.child->getTransform();
    // The local offset (1, 0, 0) turned by 90° about Z is (0, 1, 0), and the parent's position
    // makes it (10, 1, 0). The parent's scale of 2 is left out of the offset; with it, Y would be
    // 2.
    expectNear(c->getWorldPosition(), {10, 1, 0});
    expectNear(c->getWorldRotation(), {0, 0, kHalfPi});
    // Scales multiply by component: 2 times (1, 3, 1).
    EXPECT_EQ(c->getWorldScale(), KyVector3(2, 6, 2));
    // The grandchild at the child's origin follows.
    expectNear(rig.grandchild->getTransform()->getWorldPosition(), {10, 1, 0});
    EXPECT_EQ(rig.grandchild->getTransform()->getWorldScale(), KyVector3(2, 6, 2));

    // Moving the parent moves the descendants.
    rig.parent->getTransform()->setLocalPosition({0, 0, 5}, false);
    // Only the position was replaced; the parent's turn remains, so the offset is still (0, 1, 0).
    expectNear(c->getWorldPosition(), {0, 1, 5});
    expectNear(rig.grandchild->getTransform()->getWorldPosition(), {0, 1, 5});
}

TEST(KyTransformComponent, WorldSettersGiveLocalValuesInTheParentsRigidFrame) {
    Rig rig;
    KyTransformComponent* c = rig.child->getTransform();
    // The target is (0, 3, 4) away from the parent. Turned back by 90° about Z this is (3, 0, 4).
    c->setWorldPosition({10, 3, 4}, false);
    expectNear(c->getLocalPosition(), {3, 0, 4});  // the parent's scale does not enter
    expectNear(c->getWorldPosition(), {10, 3, 4});

    // A world rotation of zero under a parent turned by 90° needs a local rotation of -90°. The
    // position is the parent's own, so the local one is zero.
    KyMatrix world = KyMathUtil::eulerAnglesToMatrix({0, 0, 0});
    world.setTranslation({10, 0, 0});
    c->setWorldTransform(world, false);
    expectNear(c->getLocalRotation(), {0, 0, -kHalfPi});
    expectNear(c->getLocalPosition(), {0, 0, 0});

    // The offset (1, 0, 0) turned back by 90° is (0, -1, 0), and the wanted world rotation equals
    // the parent's, which leaves a local rotation of zero.
    c->setWorldPositionRotation({11, 0, 0}, {0, 0, kHalfPi}, false);
    expectNear(c->getLocalRotation(), {0, 0, 0});
    expectNear(c->getLocalPosition(), {0, -1, 0});
    expectNear(rig.grandchild->getTransform()->getWorldPosition(), {11, 0, 0});

    // Scale changes neither matrix.
    const KyMatrix local = c->getLocalTransform(), worldBefore = c->getWorldTransform();
    // Scale is kept beside the matrices, not in them. It still reaches the descendants: 5 times
    // the parent's 2 gives 10 for the child and, through it, for the grandchild.
    c->setLocalScale({5, 5, 5}, false);
    EXPECT_EQ(c->getLocalTransform(), local);
    EXPECT_EQ(c->getWorldTransform(), worldBefore);
    EXPECT_EQ(c->getWorldScale(), KyVector3(10, 10, 10));
    EXPECT_EQ(rig.grandchild->getTransform()->getWorldScale(), KyVector3(10, 10, 10));

    c->setLocalPositionScale({1, 0, 0}, {1, 1, 1}, false);
    expectNear(c->getWorldPosition(), {10, 1, 0});
    EXPECT_EQ(c->getWorldScale(), KyVector3(2, 2, 2));
}

// A set with notify reports down the tree, Child before its own child, and the transform that was
// set comes last. A callback on the parent can therefore rely on its descendants being up to date.
TEST(KyTransformComponent, ChangeCallbacksOnlyWithNotify) {
    Rig rig;
    KyEntity* sibling = transformComponentNamed(new KyTestLeaf(), "Sibling");
    rig.parent->addChild(sibling);  // child order: Child (container), Sibling
    std::vector<std::string> calls;
    for (KyEntity* e : {rig.parent, rig.child, rig.grandchild, sibling}) {
        // Copied into each callback, because this string ends with its pass through the loop while
        // the callback stays.
        const std::string name = e->getName();
        e->getTransform()->setChangeCallback([&calls, name] { calls.push_back(name); });
    }
    rig.parent->getTransform()->setLocalPosition({1, 1, 1}, false);
    EXPECT_TRUE(calls.empty());
    rig.parent->getTransform()->setLocalPosition({2, 2, 2}, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"Child", "Grandchild", "Sibling", "Parent"}));

    // The rebuild after loading updates the children with notify but does
    // not call the component's own callback.
    calls.clear();
    rig.parent->getTransform()->onRefresh();
    EXPECT_EQ(calls, (std::vector<std::string>{"Child", "Grandchild", "Sibling"}));
}

TEST(KyTransformComponent, PropertiesHaveNoWatcherUnlessTheFlagWasSet) {
    KyEntity* e = new KyTestLeaf();
    for (const char* name : {"Position", "Rotation", "Scale"}) {
        KyProperty* p = e->getTransform()->getProperties().find(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_FALSE(p->hasWatcher()) << name;
    }
    // Also pins the order in which the properties are registered, with Position first. The
    // comparison with a std::string compares text, not pointers.
    EXPECT_EQ(e->getTransform()->getProperties()[0]->getName(), std::string("Position"));
    EXPECT_EQ(e->getTransform()->getProperties()[1]->getType(), KyProperty::kVector3);
    e->removeRef();
}

// Bounds that can't be used are replaced as a whole by the box from -1 to 1, and setLocalBounds
// reports no error.
TEST(Ky3dLayoutComponent, BoundsOrTheUnitBox) {
    KyEntity* e = new KyTestLeaf();
    Ky3dLayoutComponent layout(e);
    EXPECT_EQ(layout.getShortName(), std::string("3dLayout"));
    layout.setLocalBounds(KyAabb({-2, -2, -2}, {2, 2, 2}));
    EXPECT_EQ(layout.getLocalBounds().max, KyVector3(2, 2, 2));
    layout.setLocalBounds(KyAabb());  // reset, never grown
    EXPECT_EQ(layout.getLocalBounds().min, KyVector3(-1, -1, -1));
    // One bad coordinate rejects the whole box. The maximum is 1 either way, so the minimum is the
    // telling part: Y and Z were given as 0 and come back as -1.
    layout.setLocalBounds(KyAabb({NAN, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(layout.getLocalBounds().max, KyVector3(1, 1, 1));
    EXPECT_EQ(layout.getLocalBounds().min, KyVector3(-1, -1, -1));
    e->removeRef();
}

namespace {
// Notes the callbacks in the order they arrive, so a test can also see that a refused call made
// none.
struct MovingTarget : KyMotionComponentIF {
    void onMotionUpdate() override { log.push_back("update"); }
    void onMotionActivate(KyEntity*) override { log.push_back("activate"); }
    void onMotionDeactivate(KyEntity*) override { log.push_back("deactivate"); }
    std::vector<std::string> log;
};
}  // namespace

TEST(KyMotionComponent, OneHolderAtATime) {
    KyEntity* owner = new KyTestLeaf();
    KyEntity* a = new KyTestLeaf();
    KyEntity* b = new KyTestLeaf();
    MovingTarget target;
    KyMotionComponent motion(owner, &target);
    EXPECT_TRUE(motion.activate(a));
    EXPECT_FALSE(motion.activate(b));
    // Even the current holder can't activate twice. Both refused calls leave the holder as it is
    // and don't reach the target, whose log has a single entry.
    EXPECT_FALSE(motion.activate(a));
    EXPECT_EQ(motion.getActiveMotion(), a);
    EXPECT_EQ(target.log, (std::vector<std::string>{"activate"}));

    // Filled with values other than the defaults, so that the checks below show that deactivate
    // resets them and the next holder doesn't inherit this motion.
    motion.transform.setTranslation({1, 2, 3});
    motion.linearVelocity = {1, 0, 0};
    motion.angularVelocity = {0, 0, 1};
    motion.deactivate(a);
    EXPECT_EQ(motion.getActiveMotion(), nullptr);
    EXPECT_EQ(motion.transform, KyMatrix::kIdentity);
    EXPECT_EQ(motion.linearVelocity, KyVector3());
    EXPECT_EQ(motion.angularVelocity, KyVector3());
    EXPECT_EQ(target.log.back(), "deactivate");
    EXPECT_TRUE(motion.activate(b));  // free again
    for (KyEntity* e : {owner, a, b}) e->removeRef();
}

TEST(KyInstigatorComponent, RegistersOnceAndOnlyWhenEnabled) {
    // Static, so the lambdas below can use it without a capture. It also outlives the test, which
    // is why it is cleared at the start in case the test runs more than once.
    static std::vector<std::string> calls;
    calls.clear();
    KyInstigatorComponent::registry().addInstigator = [](KyInstigatorComponent*) { calls.push_back("add"); };
    KyInstigatorComponent::registry().removeInstigator = [](KyInstigatorComponent*) { calls.push_back("remove"); };
    KyInstigatorComponent::registry().snapInstigator = [](KyInstigatorComponent*) { calls.push_back("snap"); };
    KyEntity* owner = new KyTestLeaf();
    {
        KyInstigatorComponent inst(owner);
        // Before enable the registry must not hear of this component, so the mask is stored, and
        // the snap and the disable do nothing.
        inst.setMask(4);  // unregistered: only stored
        inst.snapPosition();
        inst.disable();
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(inst.getMask(), 4u);
        inst.enable();
        // The second enable adds nothing, as the component is already registered.
        inst.enable();
        // Changing the mask while registered takes the component out and adds it again, which
        // accounts for the "remove" and the second "add" in the log.
        inst.setMask(6);
        inst.snapPosition();
        EXPECT_EQ(calls, (std::vector<std::string>{"add", "remove", "add", "snap"}));
        owner->getTransform()->setLocalPosition({1, 2, 3}, false);
        // The offset is added to the entity's position: (1, 2, 3) and (0, 0, 1) give (1, 2, 4).
        inst.offset = {0, 0, 1};
        EXPECT_EQ(inst.getWorldPosition(), KyVector3(1, 2, 4));
    }
    EXPECT_EQ(calls.back(), "remove");  // the destructor unregisters
    owner->removeRef();
    // The registry is shared, so the test's functions are removed from it. This must wait until
    // the component is gone, whose destructor still calls removeInstigator.
    KyInstigatorComponent::registry() = {};
}

namespace {
// What the world revision stands for: the world matrix, rotation and scale.
struct TransformWorldSnapshot {
    KyMatrix world;
    KyVector3 rotation, scale;
    uint64_t revision;

    // Copies the values, so a snapshot taken before a write isn't touched by it.
    explicit TransformWorldSnapshot(const KyTransformComponent& t)
        : world(t.getWorldTransform()), rotation(t.getWorldRotation()), scale(t.getWorldScale()),
          revision(t.getWorldRevision()) {}
    // Compares bytes, so even a change in the last bit counts as new values. The revision is left
    // out, because the test checks it against this result.
    bool sameWorld(const TransformWorldSnapshot& o) const {
        return std::memcmp(&world, &o.world, sizeof(world)) == 0 &&
               std::memcmp(&rotation, &o.rotation, sizeof(rotation)) == 0 &&
               std::memcmp(&scale, &o.scale, sizeof(scale)) == 0;
    }
};
}  // namespace

// Whatever writes a world value, on the entity or an ancestor, with notify
// or without, changes the revision of every transform whose values it
// changed; a property set without notify leaves the world alone.
TEST(KyTransformComponent, EveryWriteOfTheWorldValuesChangesTheWorldRevision) {
    Rig rig;
    KyTransformComponent* parent = rig.parent->getTransform();
    KyTransformComponent* child = rig.child->getTransform();
    KyMatrix turned = KyMatrix::rotationZ(0.5f);
    turned.setTranslation({3, 4, 5});
    // Expected of the parent, the child and its child: 1 moves, 0 stays, -1
    // either (recomputed from the local values, up to rounding).
    const struct {
        const char* what;
        // Run between the two snapshots of its step.
        std::function<void()> write;
        int parentMoves, childMoves, grandchildMoves = -2;  // -2: as the child
    } steps[] = {
        {"parent position, notify", [&] { parent->setLocalPosition({1, 2, 3}, true); }, 1, 1},
        {"parent position, no notify", [&] { parent->setLocalPosition({2, 2, 3}, false); }, 1, 1},
        {"child scale, no notify", [&] { child->setLocalScale({2, 2, 2}, false); }, 0, 1},
        {"child position and scale", [&] { child->setLocalPositionScale({0, 1, 0}, {1, 1, 1}, false); }, 0, 1},
        {"child world position", [&] { child->setWorldPosition({7, 7, 0}, false); }, 0, 1},
        {"parent world transform", [&] { parent->setWorldTransform(turned, false); }, 1, 1},
        {"child world position and rotation",
         [&] { child->setWorldPositionRotation({1, 0, 0}, {0, 0, 0.25f}, false); }, 0, 1},
        {"a property set without notify",
         [&] {
             // Changes the stored local position only. World values keep their old state until the
             // next step rebuilds them, so these two steps belong together in this order.
             parent->getProperties().find("Position")->setValue(parse(R"({"X": 9, "Y": 9, "Z": 9})"), false);
         },
         0, 0},
        {"the rebuild that follows it", [&] { parent->onRefresh(); }, 1, 1},
        {"updates called directly",
         [&] {
             // Called directly, these recompute the child alone and don't go on to its children,
             // so the grandchild is expected to stay even though the child may shift by rounding.
             child->updateWorldTransform();
             child->updateWorldScale();
         },
         0, -1, 0},
    };
    KyTransformComponent* grandchild = rig.grandchild->getTransform();
    // The steps share one rig and each starts from what the last one left. A step that expects a
    // move must therefore write something new: the second parent position differs from the first
    // only in X, 2 instead of 1.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const TransformWorldSnapshot before[] = {TransformWorldSnapshot(*parent), TransformWorldSnapshot(*child),
                                                 TransformWorldSnapshot(*grandchild)};
        step.write();
        const TransformWorldSnapshot after[] = {TransformWorldSnapshot(*parent), TransformWorldSnapshot(*child),
                                                TransformWorldSnapshot(*grandchild)};
        // Same order as the snapshots: parent, child, grandchild. The marker -2 is replaced here
        // by the child's expectation, so only -1, 0 and 1 reach the loop.
        const int expected[] = {step.parentMoves, step.childMoves,
                                step.grandchildMoves == -2 ? step.childMoves : step.grandchildMoves};
        for (int i = 0; i < 3; ++i) {
            const bool moved = !after[i].sameWorld(before[i]);
            if (expected[i] >= 0) EXPECT_EQ(moved, expected[i] == 1) << "transform " << i;
            // The revision may change with the same values, but never stays
            // with new ones, and never goes back to an earlier value.
            if (moved) EXPECT_NE(after[i].revision, before[i].revision) << "transform " << i;
            // Checked for transforms that stayed as well, since a revision that went back could
            // match one a reader had remembered and hide a change.
            EXPECT_GE(after[i].revision, before[i].revision) << "transform " << i;
        }
    }
    // Code that watches the revision also reads the values, so a read that raised it would look
    // like a change each time.
    const uint64_t read = child->getWorldRevision();
    (void)child->getWorldTransform();
    (void)child->getWorldScale();
    EXPECT_EQ(child->getWorldRevision(), read) << "reading changes nothing";
}
