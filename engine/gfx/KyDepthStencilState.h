#pragma once
// A shared depth-stencil state, created by KyGfx::createDepthStencilState.
// Stencil is always off; compare "always" switches the depth test, and with it
// depth writes, off.
#include "KyGfx.h"

class KyDepthStencilState {
public:
    virtual ~KyDepthStencilState() = default;
    virtual const KyDepthStencilStateParams& getParams() const = 0;
};
