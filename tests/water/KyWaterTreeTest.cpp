#include "KyWaterTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
std::vector<int> pointHits(const KyWaterTree& t, float x, float y) {
    std::vector<int> hits;
    t.walkPoint(x, y, [&](const KyWaterTree::Node* n) { hits.push_back(int(reinterpret_cast<intptr_t>(n->child0))); });
    std::sort(hits.begin(), hits.end());
    return hits;
}
void* entry(int i) { return reinterpret_cast<void*>(intptr_t(i)); }

// The walk as the tree's nodes define it: depth first, second child first,
// every node's own box tested.
template <typename Test> void referenceWalk(const KyWaterTree::Node* n, Test& test, std::vector<const void*>& out) {
    if (!n || !test(n->box)) return;
    if (n->isLeaf()) {
        out.push_back(n->child0);
        return;
    }
    referenceWalk(n->child1, test, out);
    referenceWalk(n->first(), test, out);
}

// Every internal node's copies equal its children's boxes and its own box
// holds them; returns the number of nodes checked.
int checkChildBoxes(const KyWaterTree& t) {
    int checked = 0;
    std::vector<const KyWaterTree::Node*> stack;
    if (t.getRoot()) stack.push_back(t.getRoot());
    while (!stack.empty()) {
        const KyWaterTree::Node* n = stack.back();
        stack.pop_back();
        ++checked;
        if (n->isLeaf()) continue;
        EXPECT_EQ(n->box0, n->first()->box);
        EXPECT_EQ(n->box1, n->child1->box);
        EXPECT_TRUE(n->box.contains(n->box0) && n->box.contains(n->box1));
        EXPECT_EQ(n->first()->parent, n);
        EXPECT_EQ(n->child1->parent, n);
        stack.push_back(n->first());
        stack.push_back(n->child1);
    }
    return checked;
}

void expectWalksInReferenceOrder(const KyWaterTree& t, float x, float y, const KyWaterBox2& q) {
    std::vector<const void*> walked, expected;
    t.walkPoint(x, y, [&](const KyWaterTree::Node* n) { walked.push_back(n->child0); });
    auto point = [&](const KyWaterBox2& b) { return b.containsPoint(x, y); };
    referenceWalk(t.getRoot(), point, expected);
    EXPECT_EQ(walked, expected) << "point " << x << "," << y;
    walked.clear();
    expected.clear();
    t.walkBox(q, [&](const KyWaterTree::Node* n) { walked.push_back(n->child0); });
    auto box = [&](const KyWaterBox2& b) { return b.overlaps(q); };
    referenceWalk(t.getRoot(), box, expected);
    EXPECT_EQ(walked, expected) << "box " << q.minX << "," << q.minY << " " << q.maxX << "," << q.maxY;
}

// A small linear congruential sequence in [0, 1): the same boxes every run.
struct KyTreeTestSequence {
    uint32_t state = 12345u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / 16777216.0f;
    }
};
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
    expectWalksInReferenceOrder(tree, 0.5f, 0.5f, {0, 0, float(n), 1});
    EXPECT_EQ(pointHits(tree, 0.5f, 0.5f), std::vector<int>{0});
    tree.clear();
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getUsedCount(), 0);
}

TEST(KyWaterTree, MovingLeavesKeepTheChildBoxCopiesAndTheWalkOrder) {
    // Overlapping boxes inserted, then moved the way waves are rebound
    // (removed and inserted again) and some dropped; after every round each
    // internal node's copies match its children and every walk visits the
    // leaves the order the nodes define.
    KyWaterTree tree(8, 8);
    KyTreeTestSequence seq;
    const auto randomBox = [&] {
        const float x = seq.next() * 100.0f, y = seq.next() * 100.0f;
        return KyWaterBox2{x, y, x + seq.next() * 30.0f, y + seq.next() * 30.0f};
    };
    std::vector<KyWaterTree::Node*> leaves;
    for (int i = 0; i < 60; ++i) leaves.push_back(tree.insertLeaf(entry(i + 1), randomBox()));
    for (int round = 0; round < 20; ++round) {
        for (size_t i = 0; i < leaves.size(); i += 3) {
            void* e = leaves[i]->child0;
            tree.removeLeaf(leaves[i]);
            leaves[i] = tree.insertLeaf(e, randomBox());
        }
        if (round % 4 == 3) {
            tree.removeLeaf(leaves.back());
            leaves.pop_back();
        }
        EXPECT_EQ(checkChildBoxes(tree), tree.getUsedCount());
        for (int q = 0; q < 4; ++q) {
            const KyWaterBox2 b = randomBox();
            expectWalksInReferenceOrder(tree, b.minX, b.minY, b);
        }
    }
    // Down to one leaf and back up: the root is a leaf again, then internal.
    while (leaves.size() > 1) {
        tree.removeLeaf(leaves.back());
        leaves.pop_back();
    }
    EXPECT_TRUE(tree.getRoot()->isLeaf());
    leaves.push_back(tree.insertLeaf(entry(99), {0, 0, 1, 1}));
    EXPECT_EQ(checkChildBoxes(tree), 3);
}
