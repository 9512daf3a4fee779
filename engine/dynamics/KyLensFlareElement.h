#pragma once
// One sprite of a lens flare chain, as read from its "LensFlareDB" entry.
#include "KyColor.h"

struct KyLensFlareElement {
    float distance = 0.0f;  // 0 at the light, 1 at the screen centre
    float size = 0.1f;      // share of the view height
    float rotationAmount = 3.1415927f;
    float rotationOffset = 0.0f;
    KyColor color{255, 255, 255, 255};
    float offsetX = 0.0f, offsetY = 0.0f;
    float u = 0.0f, v = 0.0f, width = 1.0f, height = 1.0f;
};
