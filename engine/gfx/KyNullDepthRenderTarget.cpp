/*
 * Backs a depth target with a one-level texture of equal size; getTexture returns the pointer
 * without adding a reference.
 */
#include "KyNullDepthRenderTarget.h"

#include "KyDxgiFormat.h"
#include "KyNullTexture.h"

KyNullDepthRenderTarget::KyNullDepthRenderTarget(int32_t width, int32_t height)
    : KyDepthRenderTarget(width, height),
      m_color(new KyNullTexture(width, height, 1, KyDxgiFormat::R32Float, KyTextureParams{})) {}

KyNullDepthRenderTarget::~KyNullDepthRenderTarget() { m_color->removeRef(); }

KyTexture* KyNullDepthRenderTarget::getTexture() { return m_color; }
