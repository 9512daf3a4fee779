#pragma once
// Depth target of the OpenGL device: a depth 24 + stencil 8 texture for the
// test and a 32-bit float colour texture that depth-pass shaders write.
#include "KyDepthRenderTarget.h"

class KyGlTexture;

class KyGlDepthRenderTarget : public KyDepthRenderTarget {
public:
    KyGlDepthRenderTarget(int32_t width, int32_t height);
    ~KyGlDepthRenderTarget() override;

    KyTexture* getTexture() override;
    unsigned getGlFramebuffer() const { return m_framebuffer; }
    // The GL name of the depth-stencil texture.
    unsigned getGlDepthTexture() const;
    bool isComplete() const { return m_complete; }

private:
    KyGlTexture* m_color;  // R32F, one reference
    KyGlTexture* m_depth;  // D24S8, one reference
    unsigned m_framebuffer = 0;
    bool m_complete = false;
};
