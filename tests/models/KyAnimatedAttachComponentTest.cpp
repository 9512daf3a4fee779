// Children carried by a bone of an animated model: which bone a name picks,
// the transform and velocities they receive, detaching, a child another
// motion drives, and an instance without a model.
#include "KyAnimatedAttachComponent.h"
#include "KyAnimatedModelContent.h"
#include "KyAnimatedModelInstance.h"
#include "KyEntity.h"
#include "KyExpectVecNear.h"
#include "KyMotionComponent.h"
#include "KyMotionComponentIF.h"
#include "KyOffsetAttachComponent.h"

#include <memory>
#include <vector>

namespace {
// Passes itself to its motion component both as the owning entity and as the motion interface, so
// callbacks come straight back here. Counting onMotionUpdate lets a test prove that a parent's
// update reached the child exactly once, or not at all.
class KyAttachChild : public KyEntity, public KyMotionComponentIF {
public:
    KyAttachChild() : KyEntity(0) { motion = addComponent(new KyMotionComponent(this, this)); }
    void onMotionUpdate() override { ++updates; }
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}
    KyMotionComponent* motion;
    int updates = 0;
};

// Carries both kinds of attach component on one entity, so the same child, offset and motion can
// be put through each and compared. The animated one works through the given instance, which a
// test may empty while children are attached.
class KyAttachParent : public KyEntity {
public:
    explicit KyAttachParent(const KyAnimatedModelInstance* instance) : KyEntity(0) {
        animated = addComponent(new KyAnimatedAttachComponent(this, instance));
        offset = addComponent(new KyOffsetAttachComponent(this));
    }
    KyAnimatedAttachComponent* animated;
    KyOffsetAttachComponent* offset;
};

KyMatrix translation(float x, float y, float z) {
    KyMatrix m;
    m.setTranslation(KyVector3(x, y, z));
    return m;
}

class KyAnimatedAttachTest : public KyAnimatedModelFixture {
protected:
    // The base goes first because it creates the asset factory in which the name "Buoy" is looked
    // up.
    void SetUp() override {
        KyAnimatedModelFixture::SetUp();
        m_buoy.setModelAsset("Buoy");
        ASSERT_TRUE(m_buoy.hasModel());
    }
    // The instance lets go of its model while the factory and the graphics device still exist; the
    // base destroys both.
    void TearDown() override {
        m_buoy.clear();
        KyAnimatedModelFixture::TearDown();
    }
    KyAnimatedModelInstance m_buoy;
};
}  // namespace

// "Top" is bone 1 of the buoy. A name that matches no bone, an empty one and a null one still
// attach, but to bone 0, so the return value does not tell a caller that the name was missed.
TEST_F(KyAnimatedAttachTest, BoneNamesPickTheirBoneAndUnknownNamesTheRoot) {
    KyAttachParent parent(&m_buoy);
    const struct {
        const char* name;
        int32_t bone;
    } cases[] = {{"Top", 1}, {"Root", 0}, {"Mast", 0}, {"", 0}, {nullptr, 0}};
    // Entries and motion components refer to the children by address, so each child is allocated
    // on its own and stays put while the vector grows.
    std::vector<std::unique_ptr<KyAttachChild>> children;
    for (const auto& c : cases) {
        children.push_back(std::make_unique<KyAttachChild>());
        ASSERT_TRUE(parent.animated->attach(children.back()->motion, KyMatrix::kIdentity, c.name));
        // A new attachment is appended, so the last entry is the one just made.
        EXPECT_EQ(parent.animated->getEntries().back().bone, c.bone) << (c.name ? c.name : "null");
    }
    // The children are declared after the parent and are therefore destroyed first; detaching
    // leaves no entry pointing at a dead child.
    for (auto& child : children) parent.animated->detach(child->motion);
}

// The position is offset, then bone, then world: for "Top", (1,0,0) plus the bone's (0,0,2) plus
// (0,10,0) gives (1,10,2). The offset component is given "Top" as well but applies no bone, so its
// child lands at (1,10,0).
TEST_F(KyAnimatedAttachTest, ChildrenGetTheBoneFrameAndTheOwnersVelocities) {
    KyAttachParent parent(&m_buoy);
    KyAttachChild onRoot, onTop, onOffset;
    const KyMatrix offset = translation(1, 0, 0);
    ASSERT_TRUE(parent.animated->attach(onRoot.motion, offset, "Root"));
    ASSERT_TRUE(parent.animated->attach(onTop.motion, offset, "Top"));
    ASSERT_TRUE(parent.offset->attach(onOffset.motion, offset, "Top"));
    const KyMatrix world = translation(0, 10, 0);
    // With no linear velocity of the owner, whatever the children receive comes from the rotation
    // alone.
    const KyVector3 v(0, 0, 0), w(0, 0, 1);
    parent.animated->update(world, v, w);
    parent.offset->update(world, v, w);

    // omega x t in the owner's frame: (0,0,1) x (1,0,0) = (0,1,0); the top
    // bone's lever (1,0,2) gives the same, since z is along the axis.
    const struct {
        const KyAttachChild* child;
        KyVector3 position, velocity;
    } cases[] = {
        {&onRoot, {1, 10, 0}, {0, 1, 0}},
        {&onTop, {1, 10, 2}, {0, 1, 0}},
        {&onOffset, {1, 10, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        expectVecNear(c.child->motion->transform.getTranslation(), c.position, 1e-5f);
        expectVecNear(c.child->motion->linearVelocity, c.velocity, 1e-5f);
        // Zero tolerance: the angular velocity is handed on unchanged, whatever the lever.
        expectVecNear(c.child->motion->angularVelocity, w, 0.0f);
        EXPECT_EQ(c.child->updates, 1);
    }
    parent.animated->detach(onRoot.motion);
    parent.animated->detach(onTop.motion);
    parent.offset->detach(onOffset.motion);
}

// Removal does not keep the order: from a, b, c, detaching a leaves c, b. An index into the
// entries is therefore stale after a detach. Only c sits on "Top", so finding bone 1 in slot 0
// shows that the bone moved along with the child pointer.
TEST_F(KyAnimatedAttachTest, DetachingMovesTheLastEntryIntoTheSlot) {
    KyAttachParent parent(&m_buoy);
    KyAttachChild a, b, c;
    ASSERT_TRUE(parent.animated->attach(a.motion, KyMatrix::kIdentity, "Root"));
    ASSERT_TRUE(parent.animated->attach(b.motion, KyMatrix::kIdentity, "Root"));
    ASSERT_TRUE(parent.animated->attach(c.motion, KyMatrix::kIdentity, "Top"));
    parent.animated->detach(a.motion);
    ASSERT_EQ(parent.animated->getEntries().size(), 2u);
    EXPECT_EQ(parent.animated->getEntries()[0].child, c.motion);
    EXPECT_EQ(parent.animated->getEntries()[0].bone, 1);
    EXPECT_EQ(parent.animated->getEntries()[1].child, b.motion);
    EXPECT_EQ(a.motion->getActiveMotion(), nullptr) << "the detached child is free again";
    parent.animated->detach(b.motion);
    parent.animated->detach(c.motion);
}

TEST_F(KyAnimatedAttachTest, ADrivenChildOrAnEmptyModelRefusesTheAttachment) {
    KyAttachParent first(&m_buoy), second(&m_buoy);
    KyAttachChild child;
    ASSERT_TRUE(first.animated->attach(child.motion, KyMatrix::kIdentity, "Top"));
    // The refusal comes from the child already having an active motion, so it holds across
    // entities and for both component types, and it leaves no entry behind.
    EXPECT_FALSE(second.animated->attach(child.motion, KyMatrix::kIdentity, "Top"));
    EXPECT_FALSE(second.offset->attach(child.motion, KyMatrix::kIdentity, ""));
    EXPECT_TRUE(second.animated->getEntries().empty());
    // The active motion is the parent entity, not its attach component, and the refused attempts
    // have not replaced it.
    EXPECT_EQ(child.motion->getActiveMotion(), &first);
    first.animated->detach(child.motion);

    // An instance without a model: no attachment, and updates leave the
    // children as they are.
    KyAnimatedModelInstance empty;
    KyAttachParent hollow(&empty);
    KyAttachChild loose;
    EXPECT_FALSE(hollow.animated->attach(loose.motion, KyMatrix::kIdentity, "Top"));
    EXPECT_EQ(loose.motion->getActiveMotion(), nullptr);
    KyAttachParent later(&m_buoy);
    ASSERT_TRUE(later.animated->attach(loose.motion, translation(0, 0, 1), "Top"));
    later.animated->update(KyMatrix::kIdentity, KyVector3(), KyVector3());
    const KyVector3 placed = loose.motion->transform.getTranslation();
    // The model goes away under a live attachment. The next update brings a new world matrix and
    // velocity, yet the child keeps its place at (0,0,3), the bone's 2 plus the offset's 1, and
    // gets no second callback.
    m_buoy.clear();
    later.animated->update(translation(5, 5, 5), KyVector3(1, 1, 1), KyVector3());
    expectVecNear(loose.motion->transform.getTranslation(), placed, 0.0f);
    expectVecNear(loose.motion->linearVelocity, KyVector3(), 0.0f);
    EXPECT_EQ(loose.updates, 1);
    // Detaching works without a model too, so a child can be freed after the instance was cleared.
    later.animated->detach(loose.motion);
}
