// The AABB tree: insertion and removal shapes, the refit that stops early,
// and the plane cull (no planes, whole subtrees taken untested, chains far
// deeper than the walk's initial stack).
#include "KyAabbTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
KyAabb unitBoxAt(float x, float y = 0.0f, float z = 0.0f) {
    return KyAabb(KyVector3(x - 0.5f, y - 0.5f, z - 0.5f), KyVector3(x + 0.5f, y + 0.5f, z + 0.5f));
}

// Collects the objects handed over, in order.
class KyCollectPolicy final : public KyAabbTree::Policy {
public:
    void process(KyAabbTree::Node* leaf) override { objects.push_back(leaf->getData()); }
    std::vector<void*> objects;
};

// The plane x >= at (normal +X), or x <= at (normal -X).
KyVector4 planeXAbove(float at) { return {1, 0, 0, -at}; }
KyVector4 planeXBelow(float at) { return {-1, 0, 0, at}; }

void* tag(intptr_t i) { return reinterpret_cast<void*>(i); }
}  // namespace

TEST(KyAabbTree, FirstLeafIsTheRootAndItsRemovalEmptiesTheTree) {
    KyAabbTree tree;
    KyAabbTree::Node* a = tree.insert(unitBoxAt(0), tag(1));
    EXPECT_EQ(tree.getRoot(), a);
    EXPECT_TRUE(a->isLeaf());
    EXPECT_EQ(tree.getLeafCount(), 1);
    tree.remove(a);
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getLeafCount(), 0);
    KyCollectPolicy policy;
    tree.cullPlanes(nullptr, 0, policy);
    EXPECT_TRUE(policy.objects.empty());
}

TEST(KyAabbTree, InternalBoxesAreUnionsAndTiesPairWithChild1) {
    KyAabbTree tree;
    tree.insert(unitBoxAt(-2), tag(1));
    tree.insert(unitBoxAt(2), tag(2));
    // Equidistant from both: goes to child1's side (the leaf at +2).
    KyAabbTree::Node* c = tree.insert(unitBoxAt(0), tag(3));
    const KyAabbTree::Node* root = tree.getRoot();
    ASSERT_FALSE(root->isLeaf());
    EXPECT_EQ(root->box.min.x, -2.5f);
    EXPECT_EQ(root->box.max.x, 2.5f);
    EXPECT_EQ(c->parent, root->child1);
    EXPECT_EQ(c->parent->child0->getData(), tag(2));
    EXPECT_EQ(c->parent->box.min.x, -0.5f);
    EXPECT_EQ(c->parent->box.max.x, 2.5f);
}

TEST(KyAabbTree, RemovalRefitsAncestorsAndStopsAtTheFirstUnchangedOne) {
    KyAabbTree tree;
    tree.insert(unitBoxAt(-10), tag(1));
    tree.insert(unitBoxAt(10), tag(2));
    KyAabbTree::Node* inner = tree.insert(unitBoxAt(9), tag(3));
    KyAabbTree::Node* far = tree.insert(unitBoxAt(30), tag(4));
    const float rootMax = tree.getRoot()->box.max.x;
    EXPECT_EQ(rootMax, 30.5f);
    // The leaf at 9 lies inside its parent's box: nothing above changes.
    tree.remove(inner);
    EXPECT_EQ(tree.getRoot()->box.max.x, 30.5f);
    tree.remove(far);
    EXPECT_EQ(tree.getRoot()->box.max.x, 10.5f) << "the far leaf's removal shrinks the root";
    EXPECT_EQ(tree.getLeafCount(), 2);
}

TEST(KyAabbTree, UpdateMovesALeafToExactlyItsNewBox) {
    KyAabbTree tree;
    KyAabbTree::Node* a = tree.insert(unitBoxAt(0), tag(1));
    tree.insert(unitBoxAt(5), tag(2));
    tree.update(a, unitBoxAt(100));
    EXPECT_EQ(a->box.max.x, 100.5f);
    EXPECT_EQ(tree.getRoot()->box.max.x, 100.5f);
    EXPECT_EQ(tree.getRoot()->box.min.x, 4.5f) << "no margin is kept around the old place";
    EXPECT_EQ(tree.getLeafCount(), 2);
    KyCollectPolicy policy;
    const KyVector4 right = planeXAbove(50);
    tree.cullPlanes(&right, 1, policy);
    EXPECT_EQ(policy.objects, std::vector<void*>{tag(1)});
}

TEST(KyAabbTree, NoPlanesHandOverEveryLeaf) {
    KyAabbTree tree;
    for (int i = 0; i < 40; ++i) tree.insert(unitBoxAt(float(i * 3 % 17), float(i)), tag(i + 1));
    KyCollectPolicy policy;
    tree.cullPlanes(nullptr, 0, policy);
    ASSERT_EQ(policy.objects.size(), 40u);
    std::sort(policy.objects.begin(), policy.objects.end());
    for (int i = 0; i < 40; ++i) EXPECT_EQ(policy.objects[i], tag(i + 1));
}

TEST(KyAabbTree, CullKeepsLeavesInsideAndStraddlingAndDropsThoseOutside) {
    KyAabbTree tree;
    for (int i = 0; i < 20; ++i) tree.insert(unitBoxAt(float(i)), tag(i));
    KyCollectPolicy policy;
    // 4.8 <= x <= 10.2: boxes 5..10 inside or straddling; box 4 ends at 4.5.
    const KyVector4 planes[2] = {planeXAbove(4.8f), planeXBelow(10.2f)};
    tree.cullPlanes(planes, 2, policy);
    std::sort(policy.objects.begin(), policy.objects.end());
    std::vector<void*> want;
    for (int i = 5; i <= 10; ++i) want.push_back(tag(i));
    EXPECT_EQ(policy.objects, want);
}

// A node wholly inside every plane hands its leaves over without testing
// them: a leaf whose own box lies outside still comes through when its
// ancestor's stored box says "inside".
TEST(KyAabbTree, ANodeInsideEveryPlaneHandsOverItsLeavesUntested) {
    KyAabbTree tree;
    KyAabbTree::Node* a = tree.insert(unitBoxAt(1), tag(1));
    tree.insert(unitBoxAt(2), tag(2));
    // Move leaf 1 far away behind the tree's back; the root's box stays.
    a->box = unitBoxAt(-100);
    const KyVector4 right = planeXAbove(0.0f);
    KyCollectPolicy policy;
    const_cast<KyAabbTree::Node*>(tree.getRoot())->box = KyAabb(KyVector3(0.5f, -1, -1), KyVector3(3, 1, 1));
    tree.cullPlanes(&right, 1, policy);
    std::sort(policy.objects.begin(), policy.objects.end());
    EXPECT_EQ(policy.objects, (std::vector<void*>{tag(1), tag(2)}));
    // Once straddling, the children are tested and leaf 1 is dropped.
    const_cast<KyAabbTree::Node*>(tree.getRoot())->box = KyAabb(KyVector3(-101, -1, -1), KyVector3(3, 1, 1));
    policy.objects.clear();
    tree.cullPlanes(&right, 1, policy);
    EXPECT_EQ(policy.objects, std::vector<void*>{tag(2)});
}

// Boxes that grow along a line chain the tree: every new leaf pairs with
// the previous one. The walk must not be bounded by any fixed depth.
TEST(KyAabbTree, ChainedTreeFarDeeperThanTheInitialStackCullsCompletely) {
    KyAabbTree tree;
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        const float e = float(i + 1);
        tree.insert(KyAabb(KyVector3(-e, -e, -e), KyVector3(e, e, e)), tag(i + 1));
    }
    EXPECT_GT(tree.getDepth(), 4 * KyAabbTree::kInitialStack);
    // A plane that every box straddles forces a test at every level.
    KyCollectPolicy policy;
    const KyVector4 planes[2] = {planeXAbove(-0.5f), planeXBelow(0.5f)};
    tree.cullPlanes(planes, 2, policy);
    EXPECT_EQ(int(policy.objects.size()), n);
    tree.clear();
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getLeafCount(), 0);
}
