/*
 * Reworks the kept rectangle and stores the key that later updates compare against.
 */
#include "KyUIDrawRectCache.h"

void KyUIDrawRectCache::refresh(const KyEntity* entity, const KyRect& local, const KyUIAnchor& anchor,
                                const Key& key) {
    m_key = key;
    getUIDrawParams(entity, m_params);
    anchor.apply(m_params.toNormalized(local), m_rect);
}
