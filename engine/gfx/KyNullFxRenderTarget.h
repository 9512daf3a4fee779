#pragma once
// Effect target of the recording device: a colour texture of the mapped
// device format (0 for formats without one).
#include "KyFxRenderTarget.h"

class KyNullTexture;

class KyNullFxRenderTarget : public KyFxRenderTarget {
public:
    KyNullFxRenderTarget(int32_t width, int32_t height, KyGfxFormat format);
    ~KyNullFxRenderTarget() override;
    KyTexture* getTexture() override;

private:
    KyNullTexture* m_color;  // one reference
};
