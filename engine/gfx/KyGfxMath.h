#pragma once
// The core value types the device interface takes (rectangles, clip planes).
// They belong to the core math headers; until those are part of this tree the
// same layouts are declared here so that the device builds on its own.
#if __has_include("KyRect.h")
#include "KyRect.h"
#else
struct KyRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};
#endif

#if __has_include("KyVector4.h")
#include "KyVector4.h"
#else
struct KyVector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};
#endif

#include "KyColor.h"
