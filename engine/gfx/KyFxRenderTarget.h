#pragma once
// A colour-only target of a KyGfxFormat for effect passes; binding it does
// not clear. A format without a device format leaves it unbindable.
#include "KyGfx.h"
#include "KyRefObj.h"

class KyTexture;

class KyFxRenderTarget : public KyRefObj {
public:
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    KyGfxFormat getFormat() const { return m_format; }
    // The colour texture; no reference is added.
    virtual KyTexture* getTexture() = 0;

protected:
    KyFxRenderTarget(int32_t width, int32_t height, KyGfxFormat format)
        : m_width(width), m_height(height), m_format(format) {}

    int32_t m_width;
    int32_t m_height;
    KyGfxFormat m_format;
};
