/*
 * Computes a box's rectangle for a given time by re-timing that time over the whole key span,
 * finding the key pair around it and blending linearly. Starting resets the state, and each
 * advance refreshes the rectangle and active flag the outline actor reads.
 */
#include "KyUICinematicBoxRectTrack.h"

#include "KyBasicProperty.h"
#include "KyFastTrig.h"
#include "KyUICinematicBoxRectKey.h"

namespace {
constexpr float kKyBoxRectPi = 3.14159265f;

// A key of another type counts as an empty rectangle.
KyRect kyBoxRectKeyRect(const KyTimelineKey* key) {
    return key->isA<KyUICinematicBoxRectKey>() ? static_cast<const KyUICinematicBoxRectKey*>(key)->rect
                                                : KyRect(0.0f, 0.0f, 0.0f, 0.0f);
}
}  // namespace

const KyTypeRecord KyUICinematicBoxRectTrack::kTypeRecord{"KyUICinematicBoxRectTrack", &KyTimelineTrack::kTypeRecord};

KyUICinematicBoxRectTrack::KyUICinematicBoxRectTrack() {
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Ease In", easeIn));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Ease Out", easeOut));
}

void KyUICinematicBoxRectTrack::onStart() {
    m_rect = KyRect(0.0f, 0.0f, 0.0f, 0.0f);
    m_active = false;
}

void KyUICinematicBoxRectTrack::onAdvance(float x) {
    const int32_t n = getKeyCount();
    if (n < 2) return;
    const float a = getKeyTime(0), b = getKeyTime(n - 1);
    // Rejecting a span of no length also keeps the division by b - a below from dividing by zero.
    if (!(a < b) || x < a || x > b) {
        m_active = false;
        return;
    }
    if (easeIn || easeOut) {
        float u = (x - a) / (b - a);
        // With keys from 2 to 6 and x = 3, u goes from 0.25 to about 0.146, so x becomes about
        // 2.59.
        if (easeIn && easeOut) u = (1.0f - fastCos(kKyBoxRectPi * u)) * 0.5f;
        else if (easeIn) u = 1.0f - fastCos(kKyBoxRectPi * u * 0.5f);
        else u = fastSin(kKyBoxRectPi * u * 0.5f);
        x = a + (b - a) * u;
    }
    const std::vector<KyTimelineKey*>& keys = getKeys();
    for (int32_t i = 0; i + 1 < n; ++i) {
        const float t0 = keys[size_t(i)]->getTime(), t1 = keys[size_t(i) + 1]->getTime();
        if (x > t1) continue;
        // When the first two keys share a time, the later one wins and nothing divides by zero.
        const float f = t1 > t0 ? (x - t0) / (t1 - t0) : 1.0f;
        const KyRect r0 = kyBoxRectKeyRect(keys[size_t(i)]), r1 = kyBoxRectKeyRect(keys[size_t(i) + 1]);
        m_rect = KyRect(r0.x + (r1.x - r0.x) * f, r0.y + (r1.y - r0.y) * f, r0.width + (r1.width - r0.width) * f,
                        r0.height + (r1.height - r0.height) * f);
        m_active = true;
        return;
    }
    m_active = false;  // re-timing rounded past the last key
}
