#pragma once
// Colour-only effect target of the OpenGL device. A KyGfxFormat without a
// colour-renderable GL format leaves the framebuffer incomplete and the
// target unbindable.
#include "KyFxRenderTarget.h"

class KyGlTexture;

class KyGlFxRenderTarget : public KyFxRenderTarget {
public:
    KyGlFxRenderTarget(int32_t width, int32_t height, KyGfxFormat format);
    ~KyGlFxRenderTarget() override;

    KyTexture* getTexture() override;
    unsigned getGlFramebuffer() const { return m_framebuffer; }
    // A second framebuffer with this colour texture and the depth-stencil
    // texture `depthTexture` (a GL name), attached anew on every call so that
    // a name reused by a later target never leaves a stale attachment; 0
    // when incomplete.
    unsigned getGlFramebufferWithDepth(unsigned depthTexture);
    bool isComplete() const { return m_complete; }

private:
    KyGlTexture* m_color;  // one reference
    unsigned m_framebuffer = 0;
    unsigned m_depthFramebuffer = 0;  // made on first use
    bool m_complete = false;
};
