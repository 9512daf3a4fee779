#pragma once
// A shared depth-stencil state, created by KyGfx::createDepthStencilState, one
// object per parameters. Stencil is always off; compare "always" switches the
// depth test, and with it depth writes, off. Immutable; the device applies the
// parameters when the state is bound. It leaves the device's cache when its
// last reference goes.
#include "KyGfx.h"
#include "KyRefObj.h"

class KyGfxSharedObjects;

class KyDepthStencilState : public KyRefObj {
public:
    // compare function | (depth write byte << 4).
    static uint32_t makeKey(const KyDepthStencilStateParams& params) {
        return uint32_t(params.compare) | (uint32_t(params.depthWrite) << 4);
    }

    explicit KyDepthStencilState(const KyDepthStencilStateParams& params) : m_params(params) {}

    const KyDepthStencilStateParams& getParams() const { return m_params; }
    // What the device does: the depth test runs unless the compare function
    // is "always"; depth is written only when the test runs and writes are on.
    bool testsDepth() const { return m_params.compare != KyGfxCompareFunc::Always; }
    bool writesDepth() const { return testsDepth() && m_params.depthWrite != 0; }

protected:
    ~KyDepthStencilState() override;

private:
    friend class KyGfxSharedObjects;

    KyGfxSharedObjects* m_cache = nullptr;  // not owned; null once detached
    KyDepthStencilStateParams m_params;
};
