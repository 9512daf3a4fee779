#pragma once
// A loaded part (a range of one mesh drawn with one material) and a loaded
// node (a transform with its own parts and children). Indices are checked
// against the scene's lists when the scene resolves them.
#include "KyAabb.h"
#include "KyMatrix.h"

#include <cstdint>
#include <vector>

class KyBinaryDataReader;
class KyMaterialAsset;
struct KyGfxSceneMesh;

struct KyGfxScenePart {
    KyMaterialAsset* material = nullptr;
    const KyGfxSceneMesh* mesh = nullptr;
    uint32_t materialIndex = 0;
    uint32_t meshIndex = 0;
    uint32_t startIndex = 0;
    uint32_t triangleCount = 0;
    KyAabb bounds;

    bool read(KyBinaryDataReader& reader);
};

struct KyGfxSceneNode {
    KyMatrix transform;
    KyAabb bounds;
    std::vector<KyGfxScenePart> parts;
    std::vector<KyGfxSceneNode> children;

    // Depth-limited: a record nested deeper than any writer makes fails.
    bool read(KyBinaryDataReader& reader, int depth = 0);
    void countStats(uint32_t& nodeCount, uint32_t& partCount) const;
};
