/*
 * Turns float keys into a value and a rate on each advance. onStart clears the state, then
 * onAdvance moves the cursor to the first key later than the time and blends from the key before
 * it. The earlier key of the pair chooses the curve.
 */
#include "KyTimelineFloatTrack.h"

#include "KyFastTrig.h"
#include "KyTimelineFloatKey.h"

const KyTypeRecord KyTimelineFloatTrack::kTypeRecord{"KyTimelineFloatTrack", &KyTimelineTrack::kTypeRecord};

namespace {
constexpr float kFloatPi = 3.1415927f;

const KyTimelineFloatKey& floatKey(const KyTimelineKey* key) {
    // A key of another class counts as a default float key: value 0, linear.
    static const KyTimelineFloatKey kDefault;
    return key->isA<KyTimelineFloatKey>() ? *static_cast<const KyTimelineFloatKey*>(key) : kDefault;
}
}  // namespace

void KyTimelineFloatTrack::onStart() {
    m_value = 0.0f;
    m_rate = 0.0f;
    m_cursor = 0;
}

void KyTimelineFloatTrack::onAdvance(float t) {
    const int32_t n = getKeyCount();
    if (n == 0) return;
    while (m_cursor < n && getKeyTime(m_cursor) <= t) ++m_cursor;
    const std::vector<KyTimelineKey*>& keys = getKeys();
    if (m_cursor == 0) {
        m_value = floatKey(keys[0]).value;
        return;
    }
    if (m_cursor == n) {
        m_value = floatKey(keys[size_t(n - 1)]).value;
        return;
    }
    const KyTimelineFloatKey& a = floatKey(keys[size_t(m_cursor - 1)]);
    const KyTimelineFloatKey& b = floatKey(keys[size_t(m_cursor)]);
    const float ta = getKeyTime(m_cursor - 1), tb = getKeyTime(m_cursor);
    // The cursor passed every key at or before t, so ta <= t < tb; a pair
    // with equal times cannot come here.
    const float inv = tb > ta ? 1.0f / (tb - ta) : 0.0f;
    const float u = inv > 0.0f ? (t - ta) * inv : 1.0f;
    float shaped = u, slope = 1.0f;
    switch (a.interpolation) {
    case KyTimelineFloatKey::kSet:
        shaped = 0.0f;
        slope = 0.0f;
        break;
    // At u = 0.25 this gives shaped 0.15625 and slope 1.125, the derivative of the curve at u.
    case KyTimelineFloatKey::kSmooth:
        shaped = u * u * (3.0f - 2.0f * u);
        slope = 6.0f * u * (1.0f - u);
        break;
    case KyTimelineFloatKey::kSine: {
        const KySinCos sc = fastSinCos(kFloatPi * u);
        shaped = (1.0f - sc.cos) * 0.5f;
        slope = kFloatPi * 0.5f * sc.sin;
        break;
    }
    // Linear, and a number outside the enum, keep shaped = u and slope = 1.
    default:
        break;
    }
    m_value = a.value + (b.value - a.value) * shaped;
    // The slope is per unit of u, so inv turns it into a rate per second: 0 to 10 over 2 seconds,
    // linear, gives 5.
    m_rate = (b.value - a.value) * slope * inv;
}
