#pragma once
// A target that keeps depth in a 32-bit float colour texture written by the
// depth-pass shaders (with a depth-stencil buffer for the test itself).
// Binding it clears colour to 1, 1, 1, 1 and depth to 1.
#include "KyRefObj.h"

#include <cstdint>

class KyTexture;

class KyDepthRenderTarget : public KyRefObj {
public:
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    // The float texture; no reference is added.
    virtual KyTexture* getTexture() = 0;

protected:
    KyDepthRenderTarget(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    int32_t m_width;
    int32_t m_height;
};
