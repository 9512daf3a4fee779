/*
 * Pairs a float colour texture with a depth-stencil texture in one framebuffer, built and checked
 * once in the constructor. The result is kept as a flag, which the device tests before it binds
 * the target.
 */
#include "KyGlDepthRenderTarget.h"

#include "KyDxgiFormat.h"
#include "KyGlTexture.h"

#include <epoxy/gl.h>

KyGlDepthRenderTarget::KyGlDepthRenderTarget(int32_t width, int32_t height)
    : KyDepthRenderTarget(width, height),
      m_color(new KyGlTexture(width, height, 1, KyDxgiFormat::R32Float, KyGlTexture::renderTargetSampling())),
      m_depth(new KyGlTexture(width, height, 1, KyDxgiFormat::D24UnormS8Uint, KyGlTexture::renderTargetSampling())) {
    glCreateFramebuffers(1, &m_framebuffer);
    glNamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0, m_color->getGlTexture(), 0);
    glNamedFramebufferTexture(m_framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, m_depth->getGlTexture(), 0);
    // The names are tested as well because attaching texture 0 detaches: with a colour texture
    // alone the framebuffer could still report itself complete.
    m_complete = m_color->getGlTexture() && m_depth->getGlTexture() &&
                 glCheckNamedFramebufferStatus(m_framebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

KyGlDepthRenderTarget::~KyGlDepthRenderTarget() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    m_color->removeRef();
    m_depth->removeRef();
}

KyTexture* KyGlDepthRenderTarget::getTexture() { return m_color; }
unsigned KyGlDepthRenderTarget::getGlDepthTexture() const { return m_depth->getGlTexture(); }
