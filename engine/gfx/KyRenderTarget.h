#pragma once
// A colour (RGBA8) plus depth render target, made by KyGfx::createRenderTarget
// and bound with setRenderTarget. Its textures can be sampled once another
// target is bound.
#include "KyArray.h"
#include "KyRefObj.h"

#include <cstdint>

class KyTexture;

class KyRenderTarget : public KyRefObj {
public:
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    // The member textures; no reference is added.
    virtual KyTexture* getColorTexture() = 0;
    virtual KyTexture* getDepthTexture() { return nullptr; }
    // width × height × 3 bytes of red, green, blue, top row first, left to
    // right. The base leaves `rgb` unchanged.
    virtual void readPixels(KyArray<uint8_t>& rgb) { (void)rgb; }

protected:
    KyRenderTarget(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    int32_t m_width;
    int32_t m_height;
};
