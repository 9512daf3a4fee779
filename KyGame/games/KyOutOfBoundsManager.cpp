/*
 * Answers whether a position is in a forbidden region by scanning a flat list, where a cheap
 * distance test spares the virtual isInside call. Volumes are held as bare pointers, so each must
 * be removed before it is destroyed.
 */
#include "KyOutOfBoundsManager.h"

#include <algorithm>

void KyOutOfBoundsManager::addVolume(KyOutOfBoundsIF* volume, const KyVector3& centre, float radius,
                                     float recoverTime) {
    // Squared once here so that queries need no square root: radius 5 is stored as 25.
    m_entries.push_back({centre, radius * radius, recoverTime, volume});
}

void KyOutOfBoundsManager::removeVolume(KyOutOfBoundsIF* volume) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [volume](const Entry& e) { return e.volume == volume; });
    if (it != m_entries.end()) m_entries.erase(it);
}

bool KyOutOfBoundsManager::isOutOfBounds(const KyVector3& position, float& recoverTime) const {
    for (const Entry& e : m_entries) {
        const float dx = position.x - e.centre.x, dy = position.y - e.centre.y, dz = position.z - e.centre.z;
        if (!(dx * dx + dy * dy + dz * dz < e.radiusSquared)) continue;
        if (e.volume->isInside(position)) {
            recoverTime = e.recoverTime;
            return true;
        }
    }
    return false;
}
