/*
 * Builds an off-screen framebuffer from two single-level textures and reads its colour back to the
 * CPU. The constructor attaches both textures and records whether GL accepts the result. The
 * target holds a reference to each texture until its destructor, so the attachments live as long
 * as the framebuffer.
 */
#include "KyGlRenderTarget.h"

#include "KyDxgiFormat.h"
#include "KyGlTexture.h"

#include <epoxy/gl.h>

#include <vector>

KyGlRenderTarget::KyGlRenderTarget(int32_t width, int32_t height, bool floatDepth)
    : KyRenderTarget(width, height),
      m_color(new KyGlTexture(width, height, 1, KyDxgiFormat::R8G8B8A8Unorm, KyGlTexture::renderTargetSampling())),
      m_depth(new KyGlTexture(width, height, 1, floatDepth ? KyDxgiFormat::D32Float : KyDxgiFormat::D24UnormS8Uint,
                              KyGlTexture::renderTargetSampling())) {
    glCreateFramebuffers(1, &m_framebuffer);
    glNamedFramebufferTexture(m_framebuffer, GL_COLOR_ATTACHMENT0, m_color->getGlTexture(), 0);
    // The attachment point must match the format chosen above: D32Float has no stencil part, while
    // D24UnormS8Uint carries both.
    glNamedFramebufferTexture(m_framebuffer, floatDepth ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                              m_depth->getGlTexture(), 0);
    // A texture whose format or size was refused has GL name 0, which would merely leave its
    // attachment empty, so both names are tested as well as the status.
    m_complete = m_color->getGlTexture() && m_depth->getGlTexture() &&
                 glCheckNamedFramebufferStatus(m_framebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

KyGlRenderTarget::~KyGlRenderTarget() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    m_color->removeRef();
    m_depth->removeRef();
}

KyTexture* KyGlRenderTarget::getColorTexture() { return m_color; }
KyTexture* KyGlRenderTarget::getDepthTexture() { return m_depth; }

// Reads the texture directly, so no framebuffer needs binding. Without a colour texture the
// caller's array is left unchanged.
void KyGlRenderTarget::readPixels(KyArray<uint8_t>& rgb) {
    if (!m_color->getGlTexture()) return;
    const size_t pixels = size_t(m_width) * size_t(m_height);
    std::vector<uint8_t> rgba(pixels * 4);
    // Pack settings are context-wide; these make the rows tightly packed, as the buffer size
    // assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glGetTextureImage(m_color->getGlTexture(), 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(rgba.size()), rgba.data());
    rgb.resize(int32_t(pixels * 3));
    // Drops alpha: a 4 x 2 target reads 32 bytes and returns 24, with pixel 1 going from bytes 4-6
    // to bytes 3-5.
    for (size_t i = 0; i < pixels; ++i) {
        rgb[int32_t(i * 3 + 0)] = rgba[i * 4 + 0];
        rgb[int32_t(i * 3 + 1)] = rgba[i * 4 + 1];
        rgb[int32_t(i * 3 + 2)] = rgba[i * 4 + 2];
    }
}
