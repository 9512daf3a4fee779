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
    // cover). When even the better end could not beat the best so far, or both
    // ends are a second old or point away from the travel, the shape test is
    // skipped: the best stays what it would have been.
    const KyWaterWakeWaveParams &tail = wave->getTailNode(), &head = wave->getHeadNode();
    if (!(tail.age < 1.0f || head.age < 1.0f)) return;
    const float alongTail = tail.direction.x * m_directionX + tail.direction.y * m_directionY;
    const float alongHead = head.direction.x * m_directionX + head.direction.y * m_directionY;
    if (!(alongTail > 0.0f || alongHead > 0.0f)) return;
    constexpr float kMargin = 1e-5f;
    const float alongSlack = kMargin * (std::fabs(tail.direction.x) + std::fabs(tail.direction.y) +
                                        std::fabs(head.direction.x) + std::fabs(head.direction.y));
    const float ageSlack = kMargin * (std::fabs(tail.age) + std::fabs(head.age));
    const float alongBound = std::min(std::max(alongTail, alongHead) + alongSlack, 1.0f);
    const float freshBound = std::min((1.0f - (std::min(tail.age, head.age) - ageSlack)) / 0.9f, 1.0f);
    if (alongBound * freshBound < m_best) return;
    KyWaterWakeWaveParams node;
    if (!wave->testPoint(m_probeX, m_probeY, node)) return;
    m_best = std::max(m_best, score(node.direction.x, node.direction.y, m_directionX, m_directionY, node.age));
}
