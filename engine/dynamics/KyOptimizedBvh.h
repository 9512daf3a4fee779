#pragma once
// The physics library's optimized BVH, opened up so that the collision mesh
// can store its tree in the baked data and copy it back without rebuilding.
// Adds no behaviour. Always allocated 16-byte aligned (the library's own
// allocation operators).
#include <btBulletCollisionCommon.h>

#include <cstdint>

class KyBinaryDataReader;
class KyBinaryDataWriter;

// The baked layout copies these nodes as stored; it is only valid for the
// single-precision library.
static_assert(sizeof(btVector3) == 16, "baked BVH needs 16-byte vectors");
static_assert(sizeof(btOptimizedBvhNode) == 64, "baked BVH needs 64-byte nodes");
static_assert(sizeof(btQuantizedBvhNode) == 16, "baked BVH needs 16-byte quantised nodes");
static_assert(sizeof(btBvhSubtreeInfo) == 32, "baked BVH needs 32-byte subtree headers");

class KyOptimizedBvh : public btOptimizedBvh {
public:
    // Appends the BVH block of the baked collision mesh.
    void save(KyBinaryDataWriter& writer) const;
    // Reads the BVH block. The data comes from outside: false (with the tree
    // left unusable) when a count exceeds the bytes left, or when a node or
    // subtree refers outside the node arrays or to a triangle index not below
    // `triangleCount`, so that no traversal can leave the arrays.
    bool load(KyBinaryDataReader& reader, int triangleCount);

    bool usesQuantization() const { return m_useQuantization; }
    int getCurrentNodeIndex() const { return m_curNodeIndex; }

private:
    bool validate(int triangleCount) const;
};
