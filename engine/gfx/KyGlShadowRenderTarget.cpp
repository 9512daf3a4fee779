/*
 * Creates a layered depth texture that can be rendered one layer at a time and sampled with depth
 * comparison. The constructor makes the sampler first, then the texture and a framebuffer for each
 * layer; getGlFramebuffer hands out a layer's framebuffer for drawing. The object owns all of
 * these and deletes them in its destructor.
 */
#include "KyGlShadowRenderTarget.h"

#include <epoxy/gl.h>

#include <cfloat>

KyGlShadowRenderTarget::KyGlShadowRenderTarget(int32_t width, int32_t height, int32_t layers)
    : KyShadowRenderTarget(width, height, layers) {
    glCreateSamplers(1, &m_sampler);
    glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);  // one level: no level to choose
    glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_R, GL_REPEAT);
    // A lookup compares its reference depth with the stored one and yields 1 where the reference
    // is less or equal. With linear filtering the results of neighbouring texels may be blended,
    // which softens shadow edges.
    glSamplerParameteri(m_sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(m_sampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glSamplerParameterf(m_sampler, GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameterf(m_sampler, GL_TEXTURE_MAX_LOD, FLT_MAX);
    // An empty size leaves just the sampler: the texture name stays 0 and getGlFramebuffer returns
    // 0 for any layer.
    if (width < 1 || height < 1 || layers < 1) return;
    glCreateTextures(GL_TEXTURE_2D_ARRAY, 1, &m_texture);
    // Immutable storage with a single level; its size and layer count cannot change later.
    glTextureStorage3D(m_texture, 1, GL_DEPTH_COMPONENT32F, width, height, layers);
    m_framebuffers.resize(size_t(layers), 0);
    for (int32_t layer = 0; layer < layers; ++layer) {
        GLuint fb = 0;
        glCreateFramebuffers(1, &fb);
        glNamedFramebufferTextureLayer(fb, GL_DEPTH_ATTACHMENT, m_texture, 0, layer);
        // No colour image is attached, so colour drawing and reading are turned off.
        glNamedFramebufferDrawBuffer(fb, GL_NONE);
        glNamedFramebufferReadBuffer(fb, GL_NONE);
        m_framebuffers[size_t(layer)] = fb;
    }
}

KyGlShadowRenderTarget::~KyGlShadowRenderTarget() {
    for (unsigned fb : m_framebuffers)
        if (fb) glDeleteFramebuffers(1, &fb);
    if (m_texture) glDeleteTextures(1, &m_texture);
    if (m_sampler) glDeleteSamplers(1, &m_sampler);
}

unsigned KyGlShadowRenderTarget::getGlFramebuffer(int32_t layer) const {
    // With 4 layers, 0 to 3 are valid, while -1 and 4 return 0.
    if (layer < 0 || size_t(layer) >= m_framebuffers.size()) return 0;
    unsigned fb = m_framebuffers[size_t(layer)];
    // Completeness is tested on each call, because the constructor stores the name without
    // checking it.
    return glCheckNamedFramebufferStatus(fb, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? fb : 0;
}
