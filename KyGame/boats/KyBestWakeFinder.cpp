#include "KyBestWakeFinder.h"

#include "KyWaterWakeWave.h"

#include <algorithm>
#include <cmath>

float KyBestWakeFinder::score(float wakeX, float wakeY, float travelX, float travelY, float age) {
    const float along = std::clamp(wakeX * travelX + wakeY * travelY, 0.0f, 1.0f);
    const float fresh = std::clamp((1.0f - age) / 0.9f, 0.0f, 1.0f);
    return along * fresh;
}

void KyBestWakeFinder::onWakeWave(KyWaterWakeWave* wave, float) {
    if (!wave) return;
    // Nothing scores above 1.
    if (m_best >= 1.0f) return;
    // The node at the probe lies between the tail and the head, so its age
    // is at least the younger end's (up to rounding, which the margin
    // covers). When even that freshness is no better than the best so far,
    // the shape test is skipped: the best stays what it would have been.
    // (Bounding the alignment too costs more than it saves: racers mostly
    // follow the wakes they meet.)
    const KyWaterWakeWaveParams &tail = wave->getTailNode(), &head = wave->getHeadNode();
    constexpr float kMargin = 1e-5f;
    // Multiplying by it gives at least the quotient by 0.9 (the double
    // product of two floats is exact).
    constexpr float kOverFreshSpan = 1.0f / 0.9f;
    static_assert(double(kOverFreshSpan) * double(0.9f) >= 1.0);
    const float ageSlack = kMargin * (std::fabs(tail.age) + std::fabs(head.age));
    const float freshBound = (1.0f - (std::min(tail.age, head.age) - ageSlack)) * kOverFreshSpan;
    if (freshBound <= m_best) return;
    KyVector2 direction;
    float age;
    if (!wave->testPointDirectionAndAge(m_probeX, m_probeY, direction, age)) return;
    m_best = std::max(m_best, score(direction.x, direction.y, m_directionX, m_directionY, age));
}
