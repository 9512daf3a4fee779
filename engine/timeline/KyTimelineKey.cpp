/*
 * Handles what every key shares: its time property, its GUID and its links to the timeline and the
 * factory. Derived constructors add their properties after "Time", and load and save then run over
 * the whole list.
 */
#include "KyTimelineKey.h"

#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyTimeline.h"
#include "KyTimelineFactory.h"
#include "KyTimelineTrack.h"

const KyTypeRecord KyTimelineKey::kTypeRecord{"KyTimelineKey", nullptr};

// The key passes itself as the frame rate source, which getFps answers through the track.
KyTimelineKey::KyTimelineKey() { m_properties.add(new KyCineTimeProperty("Time", m_time, this)); }

KyTimelineKey::~KyTimelineKey() = default;

int32_t KyTimelineKey::getFps() const {
    const KyTimeline* timeline = m_track ? m_track->getTimeline() : nullptr;
    return timeline ? timeline->getFps() : 30;
}

const char* KyTimelineKey::getDisplayName() const {
    const KyTimelineFactory* factory = KyTimelineFactory::instance();
    return factory ? factory->getKeyDisplayName(getTypeRecord()->className) : "";
}

void KyTimelineKey::load(const KyFastContainer& data) {
    const KyFastContainer guid = data["Guid"];
    // A GUID that is absent or not text leaves the current one in place.
    if (guid.getType() == KyJsonContainer::kString) m_guid = guid.asCString();
    m_properties.load(data);
}

void KyTimelineKey::save(KyJsonContainer& json) const {
    json["Guid"].putValue(m_guid);
    m_properties.save(json);
}
