#pragma once
// Shadow target of the OpenGL device: a 2D array of 32-bit float depth, one
// layer per cascade, with one framebuffer per layer and a comparison sampler
// (less-or-equal, linear, clamped in U and V).
#include "KyShadowRenderTarget.h"

#include <vector>

class KyGlShadowRenderTarget : public KyShadowRenderTarget {
public:
    KyGlShadowRenderTarget(int32_t width, int32_t height, int32_t layers);
    ~KyGlShadowRenderTarget() override;

    unsigned getGlTexture() const { return m_texture; }
    unsigned getGlSampler() const { return m_sampler; }
    // 0 for a layer outside the array or a framebuffer that is not complete.
    unsigned getGlFramebuffer(int32_t layer) const;

private:
    unsigned m_texture = 0;
    unsigned m_sampler = 0;
    std::vector<unsigned> m_framebuffers;  // per layer, 0 when incomplete
};
