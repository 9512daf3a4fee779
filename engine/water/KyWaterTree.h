#pragma once
// Two-dimensional dynamic box tree with its own node blocks. The manager keeps
// one of every surface, each surface one of the waves bound to it. A tree
// never shrinks: blocks stay allocated until the tree is destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

struct KyWaterBox2 {
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;

    // Inclusive: boxes that only touch overlap.
    bool overlaps(const KyWaterBox2& q) const {
        return q.maxX >= minX && q.minX <= maxX && q.maxY >= minY && q.minY <= maxY;
    }
    bool containsPoint(float x, float y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
    bool contains(const KyWaterBox2& b) const {
        return minX <= b.minX && minY <= b.minY && maxX >= b.maxX && maxY >= b.maxY;
    }
    bool operator==(const KyWaterBox2&) const = default;
    static KyWaterBox2 unite(const KyWaterBox2& a, const KyWaterBox2& b);
};

class KyWaterTree {
public:
    struct Node {
        KyWaterBox2 box;
        Node* parent = nullptr;
        // Internal: first child. Leaf: the entry. Free: the next free node.
        void* child0 = nullptr;
        // Internal: second child; null marks a leaf.
        Node* child1 = nullptr;
        // Wave-tree leaf: the surface whose tree it is.
        void* extra = nullptr;
        // Internal: copies of the first and the second child's boxes, kept
        // equal to them, so that a walk tests a child without loading it.
        KyWaterBox2 box0, box1;

        bool isLeaf() const { return child1 == nullptr; }
        Node* first() const { return static_cast<Node*>(child0); }
    };

    KyWaterTree(int32_t initialCount, int32_t growCount);
    ~KyWaterTree();
    KyWaterTree(const KyWaterTree&) = delete;
    KyWaterTree& operator=(const KyWaterTree&) = delete;

    Node* insertLeaf(void* entry, const KyWaterBox2& box, void* extra = nullptr);
    void removeLeaf(Node* leaf);
    // Every node back to the free list; the tree is empty.
    void clear();

    Node* getRoot() const { return m_root; }
    int32_t getUsedCount() const { return m_usedCount; }
    int32_t getFreeCount() const { return m_freeCount; }

    // Visits every leaf whose box overlaps q (edges included), depth first,
    // second child first. The stack grows past its fixed part, so even a
    // chained tree is walked whole.
    template <typename Visit> void walkBox(const KyWaterBox2& q, Visit&& visit) const {
        walk([q](const KyWaterBox2& b) { return b.overlaps(q); }, visit);
    }
    // Visits every leaf whose box contains (x, y), edges included.
    template <typename Visit> void walkPoint(float x, float y, Visit&& visit) const {
        walk([x, y](const KyWaterBox2& b) { return b.containsPoint(x, y); }, visit);
    }

    static constexpr int kFixedStack = 256;

private:
    // A child is tested through its parent's copy of its box before it is
    // pushed, so only the nodes that pass are ever loaded; the order is that
    // of popping every node and testing it then.
    template <typename Test, typename Visit> void walk(Test&& test, Visit& visit) const {
        if (!m_root || !test(m_root->box)) return;
        // A tree of one leaf (the surfaces of a one-surface level) needs no stack.
        if (m_root->isLeaf()) {
            visit(m_root);
            return;
        }
        Node* fixed[kFixedStack];
        std::vector<Node*> spill;
        Node** stack = fixed;
        size_t capacity = kFixedStack;
        size_t top = 0;
        stack[top++] = m_root;
        while (top > 0) {
            const Node* n = stack[--top];
            if (n->isLeaf()) {
                visit(n);
                continue;
            }
            if (top + 2 > capacity) {
                if (stack == fixed) spill.assign(fixed, fixed + top);
                capacity *= 2;
                spill.resize(capacity);
                stack = spill.data();
            }
            if (test(n->box0)) stack[top++] = n->first();
            // A second child would be popped next: a leaf is visited at once.
            if (test(n->box1)) {
                if (n->child1->isLeaf()) visit(n->child1);
                else stack[top++] = n->child1;
            }
        }
    }

    // Sets n's box and its parent's copy of it.
    static void setBox(Node* n, const KyWaterBox2& box);
    Node* takeNode();
    void giveNode(Node* n);
    void freeSubtree(Node* n);

    Node* m_root = nullptr;
    Node* m_freeList = nullptr;
    int32_t m_growCount;
    std::vector<Node*> m_blocks;
    int32_t m_usedCount = 0;
    int32_t m_freeCount = 0;

    void addBlock(int32_t count);
};
