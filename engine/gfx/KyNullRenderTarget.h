#pragma once
// Colour + depth target of the recording device; readPixels answers black.
#include "KyRenderTarget.h"

class KyNullTexture;

class KyNullRenderTarget : public KyRenderTarget {
public:
    KyNullRenderTarget(int32_t width, int32_t height, bool floatDepth);
    ~KyNullRenderTarget() override;

    KyTexture* getColorTexture() override;
    KyTexture* getDepthTexture() override;
    void readPixels(KyArray<uint8_t>& rgb) override;

private:
    KyNullTexture* m_color;  // one reference each
    KyNullTexture* m_depth;
};
