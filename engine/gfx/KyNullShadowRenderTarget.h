#pragma once
// Shadow target of the recording device: sizes and layer count only.
#include "KyShadowRenderTarget.h"

class KyNullShadowRenderTarget : public KyShadowRenderTarget {
public:
    KyNullShadowRenderTarget(int32_t width, int32_t height, int32_t layers)
        : KyShadowRenderTarget(width, height, layers) {}
};
