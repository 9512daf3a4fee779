/*
 * Turns a time into a value for the bound property: outside the key range it holds an end key or
 * writes nothing, inside it picks a segment and hands its two keys and a fraction to the
 * subclass's interpolate.
 */
#include "KyTimelineValuePropertyTrack.h"

#include "KyBasicProperty.h"
#include "KyTimelineEase.h"
#include "KyTimelineKey.h"

const KyTypeRecord KyTimelineValuePropertyTrack::kTypeRecord{"KyTimelineValuePropertyTrack",
                                                             &KyTimelineBasePropertyTrack::kTypeRecord};

KyTimelineValuePropertyTrack::KyTimelineValuePropertyTrack(int32_t typeCode) : KyTimelineBasePropertyTrack(typeCode) {
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Ease In", easeIn));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Ease Out", easeOut));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Pre Sustain", preSustain));
    m_properties.add(new KyBasicProperty<bool, KyProperty::kBool>("Post Sustain", postSustain));
}

void KyTimelineValuePropertyTrack::onAdvance(float t) {
    const int32_t n = getKeyCount();
    if (n == 0) return;
    const std::vector<KyTimelineKey*>& keys = getKeys();
    // With one key, any non-NaN time returns here or at the next test, so the segment code below
    // has at least two keys.
    if (t <= getKeyTime(0)) {
        if (preSustain) setFromKey(*keys[0]);
        return;
    }
    if (t >= getKeyTime(n - 1)) {
        if (postSustain) setFromKey(*keys[size_t(n - 1)]);
        return;
    }
    if (easeIn || easeOut) t = KyTimelineEase::easeTime(t, getKeyTime(0), getKeyTime(n - 1), easeIn, easeOut);
    int32_t i = findSegment(t);
    if (i < 0) i = t <= getKeyTime(0) ? 0 : n - 2;
    float u = (t - getKeyTime(i)) / (getKeyTime(i + 1) - getKeyTime(i));
    // The negated comparison also catches NaN, which 0/0 gives when both keys share a time, and
    // turns it into 0. Keys at 2 and 4 with t = 3 give u = 0.5.
    if (!(u >= 0.0f)) u = 0.0f;
    if (u > 1.0f) u = 1.0f;
    interpolate(*keys[size_t(i)], *keys[size_t(i + 1)], u);
}
