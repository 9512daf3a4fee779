/*
 * Moves a transform layer round another one. On each advance evaluate blends distance, yaw and
 * pitch from the keys, and onAdvance turns them into an offset from the focus layer's current
 * position. When a step yields nothing, the layer keeps the position it has.
 */
#include "KyTimelineOrbitTrack.h"

#include "KyFastTrig.h"
#include "KyStringProperty.h"
#include "KyTimeline.h"
#include "KyTimelineEase.h"
#include "KyTimelineOrbitKey.h"
#include "KyTimelineTransformLayer.h"

const KyTypeRecord KyTimelineOrbitTrack::kTypeRecord{"KyTimelineOrbitTrack", &KyTimelineTrack::kTypeRecord};

namespace {
const KyTimelineOrbitKey* orbitKey(const KyTimelineTrack& track, int32_t i) {
    const KyTimelineKey* key = track.getKeys()[size_t(i)];
    return key->isA<KyTimelineOrbitKey>() ? static_cast<const KyTimelineOrbitKey*>(key) : nullptr;
}

void keyValues(const KyTimelineOrbitKey* key, float& distance, float& yaw, float& pitch) {
    // A key of another class is read as a default orbit key: distance 10, yaw 0, level pitch.
    static const KyTimelineOrbitKey kDefault;
    if (!key) key = &kDefault;
    distance = key->distance;
    yaw = key->yaw;
    pitch = key->pitch;
}
}  // namespace

KyTimelineOrbitTrack::KyTimelineOrbitTrack() {
    m_properties.add(new KyStringProperty("Focus Layer", focusLayer));
    switches.addTo(m_properties);
}

bool KyTimelineOrbitTrack::evaluate(float t, float& distance, float& yaw, float& pitch) const {
    const int32_t n = getKeyCount();
    if (n == 0) return false;
    if (t <= getKeyTime(0)) {
        if (!switches.preSustain) return false;
        keyValues(orbitKey(*this, 0), distance, yaw, pitch);
        return true;
    }
    // A single key meets this test or the one above, so the blend below has at least two keys.
    if (t >= getKeyTime(n - 1)) {
        if (!switches.postSustain) return false;
        keyValues(orbitKey(*this, n - 1), distance, yaw, pitch);
        return true;
    }
    if (switches.eases())
        t = KyTimelineEase::easeTime(t, getKeyTime(0), getKeyTime(n - 1), switches.easeIn, switches.easeOut);
    int32_t i = findSegment(t);
    // When no segment is found, the nearer end is used: the first segment at or before the first
    // key, otherwise the last.
    if (i < 0) i = t <= getKeyTime(0) ? 0 : n - 2;
    float d0, y0, p0, d1, y1, p1;
    keyValues(orbitKey(*this, i), d0, y0, p0);
    keyValues(orbitKey(*this, i + 1), d1, y1, p1);
    float u = (t - getKeyTime(i)) / (getKeyTime(i + 1) - getKeyTime(i));
    // The negated test also catches NaN, which 0 / 0 gives for two keys at the same time.
    if (!(u >= 0.0f)) u = 0.0f;
    if (u > 1.0f) u = 1.0f;
    distance = d0 + (d1 - d0) * u;
    // Yaw from 350 to 10 degrees passes 180 at u = 0.5, so keys that should turn the short way
    // need 350 and 370.
    yaw = y0 + (y1 - y0) * u;
    pitch = p0 + (p1 - p0) * u;
    return true;
}

void KyTimelineOrbitTrack::onAdvance(float t) {
    KyTimelineLayer* owner = getLayer();
    KyTimeline* timeline = getTimeline();
    // The owner's class is checked here because the cast at the end relies on it.
    if (!owner || !timeline || !owner->isA<KyTimelineTransformLayer>() || focusLayer.empty()) return;
    float distance, yaw, pitch;
    if (!evaluate(t, distance, yaw, pitch)) return;
    // The focus is looked up by name on each advance, so no pointer to it is kept between
    // advances.
    const KyTimelineLayer* focus = timeline->findLayer(focusLayer.c_str());
    if (!focus || !focus->isA<KyTimelineTransformLayer>()) return;
    const KySinCos y = fastSinCos(yaw);
    const KySinCos p = fastSinCos(pitch);
    const KyVector3 centre = static_cast<const KyTimelineTransformLayer*>(focus)->getPosition();
    // Yaw 0, pitch 90 degrees and distance 10 put the layer about 10 units along +X from the
    // focus.
    static_cast<KyTimelineTransformLayer*>(owner)->setPosition(
        centre + KyVector3(y.cos * p.sin, y.sin * p.sin, p.cos) * distance);
}
