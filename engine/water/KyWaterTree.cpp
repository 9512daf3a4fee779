/*
 * Maintains a binary tree of boxes in which each inner node has exactly two children and encloses
 * both. Insertion pairs the new leaf with a nearby one under a new inner node; removal puts the
 * sibling in the parent's place. Both then refit boxes towards the root, through setBox so that
 * the parents' copies stay equal. Nothing rebalances the tree, so its depth depends on the
 * insertion order. Nodes never move in memory, so a leaf pointer holds until removal or clear.
 */
#include "KyWaterTree.h"

#include <algorithm>
#include <cmath>

KyWaterBox2 KyWaterBox2::unite(const KyWaterBox2& a, const KyWaterBox2& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

namespace {
float proximity(const KyWaterBox2& a, const KyWaterBox2& b) {
    // Compares doubled centres, which spares the halving; the result serves only to rank two
    // candidates.
    return std::fabs((a.minX + a.maxX) - (b.minX + b.maxX)) + std::fabs((a.minY + a.maxY) - (b.minY + b.maxY));
}
}  // namespace

KyWaterTree::KyWaterTree(int32_t initialCount, int32_t growCount) : m_growCount(growCount > 0 ? growCount : 1) {
    addBlock(initialCount > 0 ? initialCount : m_growCount);
}

KyWaterTree::~KyWaterTree() {
    clear();
    for (Node* b : m_blocks) delete[] b;
}

void KyWaterTree::addBlock(int32_t count) {
    Node* block = new Node[count]();
    for (int32_t i = 0; i + 1 < count; ++i) block[i].child0 = &block[i + 1];
    block[count - 1].child0 = m_freeList;
    m_freeList = block;
    m_blocks.push_back(block);
    m_freeCount += count;
}

KyWaterTree::Node* KyWaterTree::takeNode() {
    if (!m_freeList) addBlock(m_growCount);
    Node* n = m_freeList;
    // The link must be read before the reset below wipes it.
    m_freeList = n->first();
    ++m_usedCount;
    --m_freeCount;
    *n = Node{};
    return n;
}

void KyWaterTree::giveNode(Node* n) {
    *n = Node{};
    n->child0 = m_freeList;
    m_freeList = n;
    --m_usedCount;
    ++m_freeCount;
}

void KyWaterTree::setBox(Node* n, const KyWaterBox2& box) {
    n->box = box;
    // The parent's slot is found by comparing child0, so n must be linked into its parent before
    // this is called.
    if (Node* p = n->parent) (p->child0 == n ? p->box0 : p->box1) = box;
}

KyWaterTree::Node* KyWaterTree::insertLeaf(void* entry, const KyWaterBox2& box, void* extra) {
    Node* leaf = takeNode();
    leaf->box = box;
    leaf->child0 = entry;
    leaf->extra = extra;
    if (!m_root) {
        m_root = leaf;
        return leaf;
    }
    Node* sibling = m_root;
    // Goes down to the child whose centre is nearer; a tie takes the second child.
    while (!sibling->isLeaf())
        sibling = proximity(box, sibling->box1) > proximity(box, sibling->box0) ? sibling->first() : sibling->child1;
    Node* oldParent = sibling->parent;
    Node* inner = takeNode();
    inner->box = KyWaterBox2::unite(box, sibling->box);
    inner->parent = oldParent;
    inner->child0 = sibling;
    inner->child1 = leaf;
    inner->box0 = sibling->box;
    inner->box1 = box;
    sibling->parent = inner;
    leaf->parent = inner;
    if (!oldParent) {
        m_root = inner;
        return leaf;
    }
    if (oldParent->child0 == sibling) oldParent->child0 = inner;
    else oldParent->child1 = inner;
    // Only now does oldParent point at inner, so the copy lands in the right slot.
    setBox(inner, inner->box);
    // Refit upward until an ancestor already holds the child below it.
    Node* below = inner;
    // An ancestor that already encloses the changed child keeps its box, so nothing above it can
    // change either.
    for (Node* a = oldParent; a && !a->box.contains(below->box); below = a, a = a->parent)
        setBox(a, KyWaterBox2::unite(a->box0, a->box1));
    return leaf;
}

// The leaf must belong to this tree. If A and B are the only leaves, removing A frees their parent
// and makes B the root.
void KyWaterTree::removeLeaf(Node* leaf) {
    if (leaf == m_root) {
        m_root = nullptr;
        giveNode(leaf);
        return;
    }
    Node* parent = leaf->parent;
    Node* sibling = parent->child0 == leaf ? parent->child1 : parent->first();
    Node* grand = parent->parent;
    if (grand) {
        if (grand->child0 == parent) grand->child0 = sibling;
        else grand->child1 = sibling;
        sibling->parent = grand;
        setBox(sibling, sibling->box);
        giveNode(parent);
        for (Node* a = grand; a; a = a->parent) {
            const KyWaterBox2 box = KyWaterBox2::unite(a->box0, a->box1);
            // An unchanged box means that the copies and boxes further up are still right.
            if (box == a->box) break;
            setBox(a, box);
        }
    } else {
        m_root = sibling;
        sibling->parent = nullptr;
        giveNode(parent);
    }
    giveNode(leaf);
}

void KyWaterTree::freeSubtree(Node* root) {
    // Iterative, children before parents, so a chained tree cannot overflow.
    std::vector<Node*> stack{root};
    // The whole subtree is listed before any node is given back, because giveNode overwrites the
    // child links that the walk follows.
    std::vector<Node*> order;
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        if (!n->isLeaf()) {
            stack.push_back(n->first());
            stack.push_back(n->child1);
        }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) giveNode(*it);
}

// Leaf pointers held by callers are stale after this, as their nodes may be handed out again.
void KyWaterTree::clear() {
    if (m_root) freeSubtree(m_root);
    m_root = nullptr;
}
