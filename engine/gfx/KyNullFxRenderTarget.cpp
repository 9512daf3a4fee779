/*
 * Backs an effect target with a one-level texture of equal size, created with the target and
 * released by its destructor.
 */
#include "KyNullFxRenderTarget.h"

#include "KyDxgiFormat.h"
#include "KyNullTexture.h"

KyNullFxRenderTarget::KyNullFxRenderTarget(int32_t width, int32_t height, KyGfxFormat format)
    : KyFxRenderTarget(width, height, format),
      m_color(new KyNullTexture(width, height, 1, KyDxgiFormat::fromGfxFormat(format), KyTextureParams{})) {}

KyNullFxRenderTarget::~KyNullFxRenderTarget() { m_color->removeRef(); }

KyTexture* KyNullFxRenderTarget::getTexture() { return m_color; }
