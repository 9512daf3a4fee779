#pragma once
// Colour + depth target of the recording device. It keeps the colour of its
// last colour clear (black until the first), and readPixels answers every
// pixel in it, so read-back paths can be checked headless.
#include "KyColor.h"
#include "KyRenderTarget.h"

class KyNullTexture;

class KyNullRenderTarget : public KyRenderTarget {
public:
    KyNullRenderTarget(int32_t width, int32_t height, bool floatDepth);
    ~KyNullRenderTarget() override;

    KyTexture* getColorTexture() override;
    KyTexture* getDepthTexture() override;
    void readPixels(KyArray<uint8_t>& rgb) override;
    const KyColor& getClearColor() const { return m_clearColor; }
    void setClearColor(const KyColor& color) { m_clearColor = color; }

private:
    KyNullTexture* m_color;  // one reference each
    KyNullTexture* m_depth;
    KyColor m_clearColor{0, 0, 0, 255};
};
