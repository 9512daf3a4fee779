/*
 * Keeps boxes in a binary tree whose leaves carry the caller's objects and whose inner nodes hold
 * two children and the union of their boxes. insert walks down to a nearby leaf and pairs the new
 * one with it, remove lets the sibling take the parent's place, and both refit boxes upwards.
 * cullPlanes walks from the root, drops boxes outside a plane and gives the remaining leaves to
 * the policy. The walk keeps raw node pointers in member stacks, so a policy must not change the
 * tree or start another cull on it.
 */
#include "KyAabbTree.h"

#include <cmath>
#include <new>

namespace {
bool aabbTreeContains(const KyAabb& outer, const KyAabb& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
           outer.max.x >= inner.max.x && outer.max.y >= inner.max.y && outer.max.z >= inner.max.z;
}

KyAabb aabbTreeUnion(const KyAabb& a, const KyAabb& b) {
    KyAabb u = a;
    u.add(b);
    return u;
}

bool aabbTreeSameBox(const KyAabb& a, const KyAabb& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x &&
           a.max.y == b.max.y && a.max.z == b.max.z;
}
}  // namespace

KyAabbTree::KyAabbTree() {
    m_stack.reserve(kInitialStack);
    m_subtreeStack.reserve(kInitialStack);
}

KyAabbTree::~KyAabbTree() { clear(); }

// Sums, per axis, the difference of min + max, which is twice the distance between the centres;
// only comparisons use it, so halving is skipped. Boxes spanning x 0 to 2 and 4 to 8, alike in y
// and z, give |2 - 12| = 10 for centres 5 apart.
float KyAabbTree::proximity(const KyAabb& a, const KyAabb& b) {
    return std::fabs((a.min.x + a.max.x) - (b.min.x + b.max.x)) + std::fabs((a.min.y + a.max.y) - (b.min.y + b.max.y)) +
           std::fabs((a.min.z + a.max.z) - (b.min.z + b.max.z));
}

KyAabbTree::Node* KyAabbTree::allocateNode() {
    // One freed node is kept as a spare. In update, removeLeaf frees the old parent and insertLeaf
    // takes it back, so moving a leaf needs no heap allocation. A reused node keeps its old
    // contents, so callers set every field.
    if (m_freeNode) {
        Node* node = m_freeNode;
        m_freeNode = nullptr;
        return node;
    }
    return new Node();
}

void KyAabbTree::freeNode(Node* node) {
    delete m_freeNode;
    m_freeNode = node;
}

KyAabbTree::Node* KyAabbTree::insert(const KyAabb& box, void* object) {
    Node* leaf = allocateNode();
    leaf->parent = nullptr;
    leaf->child0 = nullptr;
    leaf->child1 = nullptr;
    leaf->data = object;
    leaf->box = box;
    insertLeaf(leaf);
    ++m_leafCount;
    return leaf;
}

void KyAabbTree::insertLeaf(Node* leaf) {
    if (!m_root) {
        m_root = leaf;
        leaf->parent = nullptr;
        return;
    }
    Node* sibling = m_root;
    while (!sibling->isLeaf()) {
        // Ties go to child1.
        sibling = proximity(leaf->box, sibling->child1->box) <= proximity(leaf->box, sibling->child0->box)
                      ? sibling->child1
                      : sibling->child0;
    }
    Node* parent = sibling->parent;
    Node* node = allocateNode();
    node->parent = parent;
    node->data = nullptr;
    node->box = aabbTreeUnion(leaf->box, sibling->box);
    node->child0 = sibling;
    node->child1 = leaf;
    sibling->parent = node;
    leaf->parent = node;
    if (!parent) {
        m_root = node;
        return;
    }
    if (parent->child0 == sibling)
        parent->child0 = node;
    else
        parent->child1 = node;
    // Each ancestor encloses the one below, so the climb can stop at the first box that already
    // contains the grown one.
    while (parent) {
        if (aabbTreeContains(parent->box, node->box)) break;
        parent->box = aabbTreeUnion(parent->child0->box, parent->child1->box);
        node = parent;
        parent = parent->parent;
    }
}

// Unlinks the leaf but does not free it: remove frees it afterwards, update links it in again. The
// result is the node where refitting stopped, or null when the tree is now empty.
KyAabbTree::Node* KyAabbTree::removeLeaf(Node* leaf) {
    if (leaf == m_root) {
        m_root = nullptr;
        return nullptr;
    }
    Node* parent = leaf->parent;
    Node* grand = parent->parent;
    Node* sibling = parent->child0 == leaf ? parent->child1 : parent->child0;
    if (!grand) {
        m_root = sibling;
        sibling->parent = nullptr;
        freeNode(parent);
        return m_root;
    }
    if (grand->child0 == parent)
        grand->child0 = sibling;
    else
        grand->child1 = sibling;
    sibling->parent = grand;
    freeNode(parent);
    while (grand) {
        const KyAabb old = grand->box;
        grand->box = aabbTreeUnion(grand->child0->box, grand->child1->box);
        // Ancestors depend on this node only through its box, so an unchanged box ends the refit.
        if (aabbTreeSameBox(old, grand->box)) return grand;
        grand = grand->parent;
    }
    return m_root;
}

void KyAabbTree::remove(Node* leaf) {
    if (!leaf) return;
    removeLeaf(leaf);
    freeNode(leaf);
    --m_leafCount;
}

// The leaf node itself is reused, so pointers held by callers stay valid and the leaf count does
// not change.
void KyAabbTree::update(Node* leaf, const KyAabb& box) {
    if (!leaf) return;
    removeLeaf(leaf);
    leaf->box = box;
    leaf->parent = nullptr;
    insertLeaf(leaf);
}

void KyAabbTree::clear() {
    if (m_root) {
        std::vector<Node*> pending;
        pending.push_back(m_root);
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            if (!node->isLeaf()) {
                pending.push_back(node->child1);
                pending.push_back(node->child0);
            }
            freeNode(node);
        }
    }
    // freeNode holds back the last node it was given, so the spare has to be deleted here.
    delete m_freeNode;
    m_freeNode = nullptr;
    m_root = nullptr;
    m_leafCount = 0;
}

int KyAabbTree::getDepth() const {
    if (!m_root) return 0;
    int depth = 0;
    std::vector<std::pair<const Node*, int>> pending{{m_root, 1}};
    while (!pending.empty()) {
        auto [node, d] = pending.back();
        pending.pop_back();
        if (d > depth) depth = d;
        if (!node->isLeaf()) {
            pending.push_back({node->child0, d + 1});
            pending.push_back({node->child1, d + 1});
        }
    }
    return depth;
}

void KyAabbTree::processSubtree(Node* node, Policy& policy) {
    // child0's subtree before child1's.
    m_subtreeStack.clear();
    m_subtreeStack.push_back(node);
    while (!m_subtreeStack.empty()) {
        Node* n = m_subtreeStack.back();
        m_subtreeStack.pop_back();
        if (n->isLeaf()) {
            policy.process(n);
        } else {
            m_subtreeStack.push_back(n->child1);
            m_subtreeStack.push_back(n->child0);
        }
    }
}

void KyAabbTree::cullPlanes(const KyVector4* planes, int planeCount, Policy& policy) {
    if (!m_root) return;
    if (planeCount < 0) planeCount = 0;
    if (planeCount > kMaxPlanes) planeCount = kMaxPlanes;
    // One bit per plane: 7 planes give 127. With no planes it is 0 and equals the root's mask, so
    // the whole tree passes.
    const uint32_t inside = planeCount >= 32 ? 0xFFFFFFFFu : (1u << planeCount) - 1u;
    // The signs of a plane's normal pick the box corner farthest along it: normal (1, -1, 0) gives
    // 1 + 4 = 5, hence max x, min y, max z.
    int signs[kMaxPlanes];
    for (int i = 0; i < planeCount; ++i)
        signs[i] = (planes[i].x >= 0.0f ? 1 : 0) + (planes[i].y >= 0.0f ? 2 : 0) + (planes[i].z >= 0.0f ? 4 : 0);

    // A vector rather than a fixed array: a chained tree can be deeper than
    // any fixed limit, and the storage is kept between walks.
    m_stack.clear();
    m_stack.push_back({m_root, 0u});
    while (!m_stack.empty()) {
        const StackEntry entry = m_stack.back();
        m_stack.pop_back();
        Node* node = entry.node;
        uint32_t mask = entry.mask;
        bool dropped = false;
        for (int i = 0; i < planeCount; ++i) {
            const uint32_t bit = 1u << i;
            // A set bit means an enclosing box was wholly inside this plane, so nothing below it
            // needs the test.
            if (mask & bit) continue;
            const KyVector4& p = planes[i];
            const KyAabb& b = node->box;
            const int s = signs[i];
            const float fx = (s & 1) ? b.max.x : b.min.x, nx = (s & 1) ? b.min.x : b.max.x;
            const float fy = (s & 2) ? b.max.y : b.min.y, ny = (s & 2) ? b.min.y : b.max.y;
            const float fz = (s & 4) ? b.max.z : b.min.z, nz = (s & 4) ? b.min.z : b.max.z;
            // A box goes only when its farthest corner is behind the plane. With normal (1, 0, 0)
            // and w -10, a box spanning x 2 to 5 gives -5 and is dropped; 8 to 12 gives 2 and
            // stays, but its near corner gives -2, so its children are tested again.
            if (fx * p.x + fy * p.y + fz * p.z + p.w < 0.0f) {
                dropped = true;
                break;
            }
            if (nx * p.x + ny * p.y + nz * p.z + p.w >= 0.0f) mask |= bit;
        }
        if (dropped) continue;
        if (mask != inside && !node->isLeaf()) {
            // Popped last-in first: child1 is handled first.
            m_stack.push_back({node->child0, mask});
            m_stack.push_back({node->child1, mask});
        } else if (!node->isLeaf()) {
            // processSubtree uses its own stack, so the walk's entries stay.
            processSubtree(node, policy);
        } else {
            policy.process(node);
        }
    }
}
