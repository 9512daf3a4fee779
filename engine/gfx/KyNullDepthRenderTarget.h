#pragma once
// Depth target of the recording device: an R32F texture for getTexture.
#include "KyDepthRenderTarget.h"

class KyNullTexture;

class KyNullDepthRenderTarget : public KyDepthRenderTarget {
public:
    KyNullDepthRenderTarget(int32_t width, int32_t height);
    ~KyNullDepthRenderTarget() override;
    KyTexture* getTexture() override;

private:
    KyNullTexture* m_color;  // one reference
};
