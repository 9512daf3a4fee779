#pragma once
// Dynamic bounding-volume hierarchy of axis-aligned boxes. Leaves carry a box
// and a pointer to their object (never owned); internal nodes carry the union
// of their two children's boxes. Objects are inserted, removed and moved one
// at a time; a cull walks the tree against a set of planes and hands every
// leaf that may be inside all of them to a policy.
//
// A leaf's box is exactly the box it was given (no margin). One freed node
// is cached for reuse, so the remove-then-insert of an update allocates
// nothing. The cull walk's stacks start with room for 256 entries and grow
// when a deep (chained) tree needs more; they keep their storage, so a walk
// allocates nothing in the steady state. Not thread-safe: one owner thread.
#include "KyAabb.h"
#include "KyVector4.h"

#include <cstdint>
#include <vector>

class KyAabbTree {
public:
    struct alignas(16) Node {
        KyAabb box;  // a new node starts with the empty box
        Node* parent = nullptr;
        Node* child0 = nullptr;  // internal nodes only
        Node* child1 = nullptr;  // null exactly for a leaf
        void* data = nullptr;    // leaves only: the object

        bool isLeaf() const { return child1 == nullptr; }
        const KyAabb& getBox() const { return box; }
        void* getData() const { return data; }
    };

    // Called for every leaf that survives a cull.
    class Policy {
    public:
        virtual ~Policy() = default;
        virtual void process(Node* leaf) = 0;
    };

    static constexpr int kMaxPlanes = 32;
    static constexpr int kInitialStack = 256;

    KyAabbTree();
    ~KyAabbTree();
    KyAabbTree(const KyAabbTree&) = delete;
    KyAabbTree& operator=(const KyAabbTree&) = delete;

    Node* insert(const KyAabb& box, void* object);
    void remove(Node* leaf);
    void update(Node* leaf, const KyAabb& box);
    // Deletes every node; the tree becomes empty.
    void clear();
    // Planes are (nx, ny, nz, d); p is inside when n.p + d >= 0. At most
    // kMaxPlanes; 0 planes hand over every leaf.
    void cullPlanes(const KyVector4* planes, int planeCount, Policy& policy);

    const Node* getRoot() const { return m_root; }
    int32_t getLeafCount() const { return m_leafCount; }
    // Longest root-to-leaf path in nodes (0 for an empty tree); a walk of the
    // whole tree, for tests and statistics.
    int getDepth() const;

    // Twice the Manhattan distance between two boxes' centres.
    static float proximity(const KyAabb& a, const KyAabb& b);

private:
    struct StackEntry {
        Node* node;
        uint32_t mask;
    };

    Node* allocateNode();
    void freeNode(Node* node);
    void insertLeaf(Node* leaf);
    // Unlinks the leaf; returns where the refit stopped, or null when the
    // tree became empty.
    Node* removeLeaf(Node* leaf);
    void processSubtree(Node* node, Policy& policy);

    Node* m_root = nullptr;
    Node* m_freeNode = nullptr;
    int32_t m_leafCount = 0;
    std::vector<StackEntry> m_stack;
    std::vector<Node*> m_subtreeStack;
};
