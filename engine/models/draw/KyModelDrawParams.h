#pragma once
// What a model's development overlay draws and with which camera. Flags: 1
// the scene's bounds, 4 each visible root part's bounds, 8 the statistics
// panel, 16 the bones' axes and links, 32 the bones' names.
#include "KyColor.h"

#include <cstdint>

class KyCamera;

struct KyModelDrawParams {
    static constexpr uint32_t kSceneBounds = 1;
    static constexpr uint32_t kPartBounds = 4;
    static constexpr uint32_t kInfoPanel = 8;
    static constexpr uint32_t kBones = 16;
    static constexpr uint32_t kBoneNames = 32;

    const KyCamera* camera = nullptr;  // not owned
    uint32_t flags = 0;
    float axisLength = 0.25f;
    KyColor lineColor{255, 255, 0, 255};
    KyColor boundsColor{255, 255, 255, 255};
};
