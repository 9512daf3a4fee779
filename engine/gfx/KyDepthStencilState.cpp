/*
 * Removes a dying state from its cache while still attached.
 */
#include "KyDepthStencilState.h"

#include "KyGfxSharedObjects.h"

KyDepthStencilState::~KyDepthStencilState() {
    if (m_cache) m_cache->forget(this);
}
