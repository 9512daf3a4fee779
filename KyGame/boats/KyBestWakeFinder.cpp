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
    // The node at the probe lies between the tail and the head, so its
    // alignment and age lie between theirs (up to rounding, which the margins
    // cover). A bound on its score from the ends that is no better than the
    // best so far skips the shape test: the best stays what it would have
    // been. The freshness bound goes first, as it is the cheaper one and the
    // one that turns most wakes away.
    const KyWaterWakeWaveParams &tail = wave->getTailNode(), &head = wave->getHeadNode();
    constexpr float kMargin = 1e-5f;
    const float ageSlack = kMargin * (std::fabs(tail.age) + std::fabs(head.age));
    const float freshBound = std::clamp((1.0f - (std::min(tail.age, head.age) - ageSlack)) / 0.9f, 0.0f, 1.0f);
    if (freshBound <= m_best) return;
    const float alongTail = tail.direction.x * m_directionX + tail.direction.y * m_directionY;
    const float alongHead = head.direction.x * m_directionX + head.direction.y * m_directionY;
    const float alongSlack = kMargin * (std::fabs(tail.direction.x) + std::fabs(tail.direction.y) +
                                        std::fabs(head.direction.x) + std::fabs(head.direction.y));
    const float alongBound = std::clamp(std::max(alongTail, alongHead) + alongSlack, 0.0f, 1.0f);
    if (alongBound * freshBound <= m_best) return;
    KyVector2 direction;
    float age;
    if (!wave->testPointDirectionAndAge(m_probeX, m_probeY, direction, age)) return;
    m_best = std::max(m_best, score(direction.x, direction.y, m_directionX, m_directionY, age));
}
