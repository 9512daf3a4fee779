/*
 * Keeps the list of world drawers, unique and in joining order, beside the post-process pipelines.
 * The drawer pointers are borrowed: release() forgets them without deleting, so a drawer must
 * remove itself before it dies.
 */
#include "KyGfxComposer.h"

#include <algorithm>

bool KyGfxComposer::init() { return m_postProcess.init(); }

void KyGfxComposer::release() {
    m_postProcess.release();
    m_worldDrawers.clear();
}

void KyGfxComposer::addWorldDrawer(WorldDrawer* drawer) {
    if (drawer && std::find(m_worldDrawers.begin(), m_worldDrawers.end(), drawer) == m_worldDrawers.end())
        m_worldDrawers.push_back(drawer);
}

void KyGfxComposer::removeWorldDrawer(WorldDrawer* drawer) {
    auto it = std::find(m_worldDrawers.begin(), m_worldDrawers.end(), drawer);
    if (it != m_worldDrawers.end()) m_worldDrawers.erase(it);
}
