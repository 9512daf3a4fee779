#pragma once
// How a text is drawn: size, weights, colours, slant, tab size, stretch and
// an optional clip rectangle (normalised, before the 2D matrix).
#include "KyColor.h"
#include "KyRect.h"

#include <cstdint>

struct KyFontDrawParams {
    static constexpr int32_t kForceUpperCase = 1;
    static constexpr int32_t kForceLowerCase = 2;

    int32_t flags = 0;
    float size = 72.0f;
    float weight = 0.0f;
    float softness = 0.0f;
    KyColor color{255, 255, 255, 255};
    float outlineWeight = 0.0f;
    float outlineSoftness = 0.0f;
    KyColor outlineColor{0, 0, 0, 255};
    float slant = 0.0f;  // horizontal shift per font unit of height
    int32_t tabSize = 4;
    float stretch = 1.0f;
    bool clip = false;
    KyRect clipRect{0.0f, 0.0f, 1.0f, 1.0f};
};
