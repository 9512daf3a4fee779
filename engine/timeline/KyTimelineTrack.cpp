/*
 * Owns a track's keys and handles their order, lookup and storage. load and addKey only append, so
 * sortKeys must run before findSegment or code that treats the first and last key as the range.
 */
#include "KyTimelineTrack.h"

#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyTimelineChildren.h"
#include "KyTimelineFactory.h"
#include "KyTimelineKey.h"
#include "KyTimelineLayer.h"

#include <algorithm>
#include <cmath>

const KyTypeRecord KyTimelineTrack::kTypeRecord{"KyTimelineTrack", nullptr};

KyTimelineTrack::~KyTimelineTrack() {
    for (KyTimelineKey* key : m_keys) delete key;
    m_keys.clear();
}

KyTimeline* KyTimelineTrack::getTimeline() const { return m_layer ? m_layer->getTimeline() : nullptr; }

float KyTimelineTrack::getKeyTime(int32_t i) const { return m_keys[size_t(i)]->getTime(); }

int32_t KyTimelineTrack::findSegment(float t) const {
    // The upper end is included, the lower is not: times 0, 1, 1, 2 give 0 for t = 1 and 2 for t =
    // 1.5. Writing i + 1 < size() avoids unsigned wrap on an empty list.
    for (size_t i = 0; i + 1 < m_keys.size(); ++i)
        if (m_keys[i]->getTime() < t && t <= m_keys[i + 1]->getTime()) return int32_t(i);
    return -1;
}

void KyTimelineTrack::addKey(KyTimelineKey* key) {
    if (!key) return;
    key->setTrack(this);
    m_keys.push_back(key);
}

void KyTimelineTrack::sortKeys() {
    // Equal times keep their load order; a NaN time (only from damaged data)
    // goes last, so the order stays a strict one.
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const KyTimelineKey* a, const KyTimelineKey* b) {
        const float ta = a->getTime(), tb = b->getTime();
        // NaN is never less than anything, and an ordinary time is less than NaN.
        if (std::isnan(ta)) return false;
        return std::isnan(tb) || ta < tb;
    });
}

void KyTimelineTrack::load(const KyFastContainer& data) {
    const KyFastContainer keys = data["Keys"];
    // Without a factory the keys are skipped, but the rest still loads.
    if (const KyTimelineFactory* factory = KyTimelineFactory::instance())
        KyTimelineChildren::load(
            keys, "KeyType", "KyTimelineTrack", "key", [&](const char* type) { return factory->createKey(this, type); },
            [&](KyTimelineKey* key) { addKey(key); });
    KyTimelineChildren::loadGuidAndName(data, m_guid, m_name);
    m_properties.load(data);
    // Runs last, so an override finds the keys, name and properties in place.
    onLoad(data);
}

void KyTimelineTrack::save(KyJsonContainer& json) const {
    KyTimelineChildren::save(json["Keys"], m_keys, "KeyType");
    KyTimelineChildren::saveGuidAndName(json, m_guid, m_name);
    m_properties.save(json);
    onSave(json);
}
