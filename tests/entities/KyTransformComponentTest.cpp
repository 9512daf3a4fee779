// Transform composition, setters and callbacks; the layout, motion and
// instigator components.
#include "Ky3dLayoutComponent.h"
#include "KyExpectVecNear.h"
#include "KyHash.h"
#include "KyInstigatorComponent.h"
#include "KyMathUtil.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"

#include "KyEntityTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr float kHalfPi = 1.5707964f;

void expectNear(const KyVector3& a, const KyVector3& b, float tolerance = 1e-5f) { expectVecNear(a, b, tolerance); }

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
        parent->addChild(child);
        child->addChild(grandchild);
        parent->load(KyBakedJson(R"({"Components": {"KyTransformComponent": {"Properties": {
            "Position": {"X": 10, "Y": 0, "Z": 0}, "Rotation": {"X": 0, "Y": 0, "Z": 90},
            "Scale": {"X": 2, "Y": 2, "Z": 2}}}},
            "ChildEntities": [{"type": "KyTestContainer", "name": "Child", "data": {"Components": {
            "KyTransformComponent": {"Properties": {"Position": {"X": 1, "Y": 0, "Z": 0},
            "Scale": {"X": 1, "Y": 3, "Z": 1}}}}}}]})")
                         .root());
        parent->finishLoad(nullptr, kFnv32Basis);
    }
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
    expectNear(c->getWorldPosition(), {10, 1, 0});
    expectNear(c->getWorldRotation(), {0, 0, kHalfPi});
    EXPECT_EQ(c->getWorldScale(), KyVector3(2, 6, 2));
    // The grandchild at the child's origin follows.
    expectNear(rig.grandchild->getTransform()->getWorldPosition(), {10, 1, 0});
    EXPECT_EQ(rig.grandchild->getTransform()->getWorldScale(), KyVector3(2, 6, 2));

    // Moving the parent moves the descendants.
    rig.parent->getTransform()->setLocalPosition({0, 0, 5}, false);
    expectNear(c->getWorldPosition(), {0, 1, 5});
    expectNear(rig.grandchild->getTransform()->getWorldPosition(), {0, 1, 5});
}

TEST(KyTransformComponent, WorldSettersGiveLocalValuesInTheParentsRigidFrame) {
    Rig rig;
    KyTransformComponent* c = rig.child->getTransform();
    c->setWorldPosition({10, 3, 4}, false);
    expectNear(c->getLocalPosition(), {3, 0, 4});  // the parent's scale does not enter
    expectNear(c->getWorldPosition(), {10, 3, 4});

    KyMatrix world = KyMathUtil::eulerAnglesToMatrix({0, 0, 0});
    world.setTranslation({10, 0, 0});
    c->setWorldTransform(world, false);
    expectNear(c->getLocalRotation(), {0, 0, -kHalfPi});
    expectNear(c->getLocalPosition(), {0, 0, 0});

    c->setWorldPositionRotation({11, 0, 0}, {0, 0, kHalfPi}, false);
    expectNear(c->getLocalRotation(), {0, 0, 0});
    expectNear(c->getLocalPosition(), {0, -1, 0});
    expectNear(rig.grandchild->getTransform()->getWorldPosition(), {11, 0, 0});

    // Scale changes neither matrix.
    const KyMatrix local = c->getLocalTransform(), worldBefore = c->getWorldTransform();
    c->setLocalScale({5, 5, 5}, false);
    EXPECT_EQ(c->getLocalTransform(), local);
    EXPECT_EQ(c->getWorldTransform(), worldBefore);
    EXPECT_EQ(c->getWorldScale(), KyVector3(10, 10, 10));
    EXPECT_EQ(rig.grandchild->getTransform()->getWorldScale(), KyVector3(10, 10, 10));

    c->setLocalPositionScale({1, 0, 0}, {1, 1, 1}, false);
    expectNear(c->getWorldPosition(), {10, 1, 0});
    EXPECT_EQ(c->getWorldScale(), KyVector3(2, 2, 2));
}

TEST(KyTransformComponent, ChangeCallbacksOnlyWithNotify) {
    Rig rig;
    KyEntity* sibling = transformComponentNamed(new KyTestLeaf(), "Sibling");
    rig.parent->addChild(sibling);  // child order: Child (container), Sibling
    std::vector<std::string> calls;
    for (KyEntity* e : {rig.parent, rig.child, rig.grandchild, sibling}) {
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
    EXPECT_EQ(e->getTransform()->getProperties()[0]->getName(), std::string("Position"));
    EXPECT_EQ(e->getTransform()->getProperties()[1]->getType(), KyProperty::kVector3);
    e->removeRef();
}

TEST(Ky3dLayoutComponent, BoundsOrTheUnitBox) {
    KyEntity* e = new KyTestLeaf();
    Ky3dLayoutComponent layout(e);
    EXPECT_EQ(layout.getShortName(), std::string("3dLayout"));
    layout.setLocalBounds(KyAabb({-2, -2, -2}, {2, 2, 2}));
    EXPECT_EQ(layout.getLocalBounds().max, KyVector3(2, 2, 2));
    layout.setLocalBounds(KyAabb());  // reset, never grown
    EXPECT_EQ(layout.getLocalBounds().min, KyVector3(-1, -1, -1));
    layout.setLocalBounds(KyAabb({NAN, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(layout.getLocalBounds().max, KyVector3(1, 1, 1));
    EXPECT_EQ(layout.getLocalBounds().min, KyVector3(-1, -1, -1));
    e->removeRef();
}

namespace {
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
    EXPECT_FALSE(motion.activate(a));
    EXPECT_EQ(motion.getActiveMotion(), a);
    EXPECT_EQ(target.log, (std::vector<std::string>{"activate"}));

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
    static std::vector<std::string> calls;
    calls.clear();
    KyInstigatorComponent::registry().addInstigator = [](KyInstigatorComponent*) { calls.push_back("add"); };
    KyInstigatorComponent::registry().removeInstigator = [](KyInstigatorComponent*) { calls.push_back("remove"); };
    KyInstigatorComponent::registry().snapInstigator = [](KyInstigatorComponent*) { calls.push_back("snap"); };
    KyEntity* owner = new KyTestLeaf();
    {
        KyInstigatorComponent inst(owner);
        inst.setMask(4);  // unregistered: only stored
        inst.snapPosition();
        inst.disable();
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(inst.getMask(), 4u);
        inst.enable();
        inst.enable();
        inst.setMask(6);
        inst.snapPosition();
        EXPECT_EQ(calls, (std::vector<std::string>{"add", "remove", "add", "snap"}));
        owner->getTransform()->setLocalPosition({1, 2, 3}, false);
        inst.offset = {0, 0, 1};
        EXPECT_EQ(inst.getWorldPosition(), KyVector3(1, 2, 4));
    }
    EXPECT_EQ(calls.back(), "remove");  // the destructor unregisters
    owner->removeRef();
    KyInstigatorComponent::registry() = {};
}
