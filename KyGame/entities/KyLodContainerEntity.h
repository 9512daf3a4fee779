#pragma once
// A grouping entity whose children exist only at some scene-complexity
// levels: "Filter" is a bit mask over the levels 0, 1 and 2 ("Standard" = 6
// keeps them at 1 and 2, "Ultra Only" = 4 only at 2). The decision is taken
// once, when the entity loads; a later change of "Gfx/SceneComplexity"
// applies from the next load of the project. A container built from a
// template loads as any template instance, whatever its filter.
#include "KyEntity.h"

#include <cstdint>

class KyLodContainerEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Filter : int32_t { kStandard = 6, kUltraOnly = 4 };

    KyLodContainerEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Properties, components, then the children when the filter keeps them
    // at the current scene complexity, then onLoad.
    void load(const KyFastContainer& data) override;

    // Whether a filter keeps its children at a scene complexity.
    static bool keepsChildren(int32_t filter, int32_t complexity) {
        return (uint32_t(filter) >> (uint32_t(complexity) % 32u)) & 1u;
    }

    int filter = kStandard;
};
