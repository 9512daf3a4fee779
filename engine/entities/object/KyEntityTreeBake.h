#pragma once
// The level bake of a loaded entity tree: every component's baked block
// under the FNV-1a-32 of its class name continued from its entity's long-name
// hash, and every entity's own non-empty block under that long-name hash,
// the keys the finish-load walk looks them up by. The tree must have been
// finish-loaded with the seed and root name it will be loaded with. Depth
// first, components before children. Main thread only.
class KyBakedData;
class KyEntity;

class KyEntityTreeBake {
public:
    // Adds the blocks to `out`; answers how many were added.
    static int bake(KyEntity& root, KyBakedData& out);
};
