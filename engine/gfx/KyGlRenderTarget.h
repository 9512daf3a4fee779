#pragma once
// Colour + depth target of the OpenGL device: an RGBA8 colour texture and a
// depth texture (32-bit float at feature level 10.0 and above, else depth 24 +
// stencil 8), both sampled clamped and linear, in one framebuffer. Memory row
// 0 is the top row, as in every framebuffer of this device.
#include "KyRenderTarget.h"

class KyGlTexture;

class KyGlRenderTarget : public KyRenderTarget {
public:
    KyGlRenderTarget(int32_t width, int32_t height, bool floatDepth);
    ~KyGlRenderTarget() override;

    KyTexture* getColorTexture() override;
    KyTexture* getDepthTexture() override;
    void readPixels(KyArray<uint8_t>& rgb) override;

    unsigned getGlFramebuffer() const { return m_framebuffer; }
    // False when the framebuffer could not be completed (it is then never bound).
    bool isComplete() const { return m_complete; }

private:
    KyGlTexture* m_color;  // one reference each
    KyGlTexture* m_depth;
    unsigned m_framebuffer = 0;
    bool m_complete = false;
};
