/*
 * Wraps one colour texture in up to two framebuffers: a colour-only one made by the constructor,
 * and one made on demand that borrows a depth-stencil texture from another target. Both share the
 * texture, so drawing through either changes the same image.
 */
#include "KyGlFxRenderTarget.h"

#include "KyDxgiFormat.h"
#include "KyGlTexture.h"
#include "KyGlTextureFormat.h"

#include <epoxy/gl.h>

KyGlFxRenderTarget::KyGlFxRenderTarget(int32_t width, int32_t height, KyGfxFormat format)
    : KyFxRenderTarget(width, height, format),
      m_color(new KyGlTexture(width, height, 1, KyDxgiFormat::fromGfxFormat(format), KyGlTexture::renderTargetSampling())) {
    const KyGlTextureFormat* gl = KyGlTextureFormat::find(m_color->getFormat());
    glCreateFramebuffers(1, &m_framebuffer);
    // A depth format cannot be a colour attachment. Leaving here keeps m_complete false, and the
    // destructor still frees the empty framebuffer.
    if (!m_color->getGlTexture() || !gl || gl->isDepth()) return;
    glNamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0, m_color->getGlTexture(), 0);
    m_complete = glCheckNamedFramebufferStatus(m_framebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

KyGlFxRenderTarget::~KyGlFxRenderTarget() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depthFramebuffer) glDeleteFramebuffers(1, &m_depthFramebuffer);
    m_color->removeRef();
}

KyTexture* KyGlFxRenderTarget::getTexture() { return m_color; }

unsigned KyGlFxRenderTarget::getGlFramebufferWithDepth(unsigned depthTexture) {
    if (!m_complete || !depthTexture) return 0;
    if (!m_depthFramebuffer) {
        glCreateFramebuffers(1, &m_depthFramebuffer);
        glNamedFramebufferTexture(m_depthFramebuffer, GL_COLOR_ATTACHMENT0, m_color->getGlTexture(), 0);
    }
    glNamedFramebufferTexture(m_depthFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, depthTexture, 0);
    // Checked on each call, since completeness depends on the depth texture just attached and not
    // on the colour texture alone.
    return glCheckNamedFramebufferStatus(m_depthFramebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE
               ? m_depthFramebuffer
               : 0;
}
