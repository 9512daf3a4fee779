/*
 * Backs a render target with two single-level textures and answers read-back from the stored clear
 * colour, not from drawn pixels. The target holds both textures from construction until its
 * destructor releases them, so a caller that keeps one longer needs its own reference.
 */
#include "KyNullRenderTarget.h"

#include "KyDxgiFormat.h"
#include "KyNullTexture.h"

#include <algorithm>
#include <cstring>

namespace {

KyTextureParams targetSampling() {
    KyTextureParams p;
    p.addressU = p.addressV = int32_t(KyGfxTextureAddress::Clamp);
    p.mipFilter = int32_t(KyGfxMipFilter::None);
    return p;
}

}  // namespace

KyNullRenderTarget::KyNullRenderTarget(int32_t width, int32_t height, bool floatDepth)
    : KyRenderTarget(width, height),
      m_color(new KyNullTexture(width, height, 1, KyDxgiFormat::R8G8B8A8Unorm, targetSampling())),
      m_depth(new KyNullTexture(width, height, 1, floatDepth ? KyDxgiFormat::R32Typeless : KyDxgiFormat::D24UnormS8Uint,
                                targetSampling())) {}

KyNullRenderTarget::~KyNullRenderTarget() {
    m_color->removeRef();
    m_depth->removeRef();
}

KyTexture* KyNullRenderTarget::getColorTexture() { return m_color; }
KyTexture* KyNullRenderTarget::getDepthTexture() { return m_depth; }

void KyNullRenderTarget::readPixels(KyArray<uint8_t>& rgb) {
    // Three bytes per pixel, with alpha left out: a 4 × 2 target gives 24 bytes, and a negative
    // side counts as 0.
    const int64_t bytes = int64_t(std::max(m_width, 0)) * std::max(m_height, 0) * 3;
    rgb.resize(int32_t(bytes));
    uint8_t* p = rgb.data();
    for (int64_t i = 0; i < bytes; i += 3) {
        p[i] = m_clearColor.r;
        p[i + 1] = m_clearColor.g;
        p[i + 2] = m_clearColor.b;
    }
}
