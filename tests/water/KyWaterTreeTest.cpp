#include "KyWaterTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
std::vector<int> pointHits(const KyWaterTree& t, float x, float y) {
    std::vector<int> hits;
    t.walkPoint(x, y, [&](const KyWaterTree::Node* n) { hits.push_back(int(reinterpret_cast<intptr_t>(n->child0))); });
    std::sort(hits.begin(), hits.end());
    return hits;
}
void* entry(int i) { return reinterpret_cast<void*>(intptr_t(i)); }
}  // namespace

TEST(KyWaterTree, InsertAndRemoveKeepCountsAndEmptyTheTree) {
    KyWaterTree tree(128, 64);
    EXPECT_EQ(tree.getFreeCount(), 128);
    KyWaterTree::Node* a = tree.insertLeaf(entry(1), {0, 0, 1, 1});
    EXPECT_EQ(tree.getRoot(), a);  // first leaf is the root, no internal node
    EXPECT_EQ(tree.getUsedCount(), 1);
    KyWaterTree::Node* b = tree.insertLeaf(entry(2), {5, 5, 6, 6});
    KyWaterTree::Node* c = tree.insertLeaf(entry(3), {10, 0, 11, 1});
    EXPECT_EQ(tree.getUsedCount(), 5);
    EXPECT_EQ(tree.getRoot()->box, (KyWaterBox2{0, 0, 11, 6}));
    tree.removeLeaf(c);
    EXPECT_EQ(tree.getRoot()->box, (KyWaterBox2{0, 0, 6, 6}));  // refitted after removal
    tree.removeLeaf(a);
    EXPECT_EQ(tree.getRoot(), b);
    tree.removeLeaf(b);
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getUsedCount(), 0);
    EXPECT_EQ(tree.getFreeCount(), 128);
}

TEST(KyWaterTree, WalksIncludeEdgesAndMissOutside) {
    KyWaterTree tree(4, 4);
    tree.insertLeaf(entry(1), {0, 0, 10, 10});
    tree.insertLeaf(entry(2), {10, 0, 20, 10});
    tree.insertLeaf(entry(3), {30, 30, 40, 40});
    struct Case {
        float x, y;
        std::vector<int> hits;
    } cases[] = {{5, 5, {1}}, {10, 5, {1, 2}}, {20, 10, {2}}, {25, 25, {}}, {40, 40, {3}}, {-0.001f, 0, {}}};
    for (const Case& c : cases) EXPECT_EQ(pointHits(tree, c.x, c.y), c.hits) << c.x << "," << c.y;
    int touched = 0;
    tree.walkBox({20, 10, 30, 30}, [&](const KyWaterTree::Node*) { ++touched; });
    EXPECT_EQ(touched, 2);  // only touching leaves 2 and 3 at a corner still visits them
    // Grew past its first block of 4 nodes (3 leaves + 2 internal).
    EXPECT_EQ(tree.getUsedCount() + tree.getFreeCount(), 8);
}

TEST(KyWaterTree, EqualProximityDescendsIntoSecondChild) {
    KyWaterTree tree(8, 8);
    KyWaterTree::Node* left = tree.insertLeaf(entry(1), {-2, 0, -1, 1});
    KyWaterTree::Node* right = tree.insertLeaf(entry(2), {1, 0, 2, 1});
    KyWaterTree::Node* mid = tree.insertLeaf(entry(3), {-0.5f, 0, 0.5f, 1});
    EXPECT_EQ(mid->parent, right->parent);
    EXPECT_NE(mid->parent, left->parent);
}

TEST(KyWaterTree, ChainedTreeDeeperThanTheFixedStackIsWalkedWhole) {
    // Each leaf lies next to the one before, so every insert pairs with the
    // newest leaf and the tree degenerates into a chain.
    KyWaterTree tree(128, 64);
    const int n = 1000;
    KyWaterTree::Node* last = nullptr;
    for (int i = 0; i < n; ++i) last = tree.insertLeaf(entry(i), {float(i), 0, float(i) + 1, 1});
    int depth = 0;
    for (const KyWaterTree::Node* node = last; node->parent; node = node->parent) ++depth;
    ASSERT_GT(depth, KyWaterTree::kFixedStack);
    int visited = 0;
    tree.walkBox({0, 0, float(n), 1}, [&](const KyWaterTree::Node*) { ++visited; });
    EXPECT_EQ(visited, n);
    EXPECT_EQ(pointHits(tree, 0.5f, 0.5f), std::vector<int>{0});
    tree.clear();
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getUsedCount(), 0);
}
