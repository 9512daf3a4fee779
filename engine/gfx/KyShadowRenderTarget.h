#pragma once
// A depth-only array target, one layer per shadow cascade: bound one layer at
// a time with setShadowRenderTarget and sampled, all layers at once with a
// less-or-equal comparison, through setShadowTexture.
#include "KyRefObj.h"

#include <cstdint>

class KyShadowRenderTarget : public KyRefObj {
public:
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    int32_t getLayerCount() const { return m_layers; }

protected:
    KyShadowRenderTarget(int32_t width, int32_t height, int32_t layers)
        : m_width(width), m_height(height), m_layers(layers) {}

    int32_t m_width;
    int32_t m_height;
    int32_t m_layers;
};
