#include "KyBoatManager.h"

#include "KyGridPositionEntity.h"

#include <algorithm>

void KyBoatManager::addGridPosition(KyGridPositionEntity* position) {
    if (!position) return;
    const auto at = std::upper_bound(
        m_gridPositions.begin(), m_gridPositions.end(), position,
        [](const KyGridPositionEntity* a, const KyGridPositionEntity* b) { return a->getName() < b->getName(); });
    m_gridPositions.insert(at, position);
}

void KyBoatManager::removeGridPosition(KyGridPositionEntity* position) {
    const auto it = std::find(m_gridPositions.begin(), m_gridPositions.end(), position);
    if (it != m_gridPositions.end()) m_gridPositions.erase(it);
}
