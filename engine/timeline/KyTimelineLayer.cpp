/*
 * Owns a layer's tracks and moves the layer to and from JSON. Loading creates each track through
 * the factory and hands it to addTrack; the layer's own data follows, and the onLoad hook runs
 * last. Saving keeps the same order.
 */
#include "KyTimelineLayer.h"

#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyTimelineChildren.h"
#include "KyTimelineFactory.h"
#include "KyTimelineTrack.h"

const KyTypeRecord KyTimelineLayer::kTypeRecord{"KyTimelineLayer", nullptr};

// Tracks are owned raw pointers, so one must not sit in two layers.
KyTimelineLayer::~KyTimelineLayer() {
    for (KyTimelineTrack* track : m_tracks) delete track;
    m_tracks.clear();
}

void KyTimelineLayer::addTrack(KyTimelineTrack* track) {
    if (!track) return;
    track->setLayer(this);
    m_tracks.push_back(track);
}

void KyTimelineLayer::load(const KyFastContainer& data) {
    const KyFastContainer tracks = data["Tracks"];
    // Without a factory no tracks are created, but the GUID, name and properties still load.
    if (const KyTimelineFactory* factory = KyTimelineFactory::instance())
        KyTimelineChildren::load(
            tracks, "TrackType", "KyTimelineLayer", "track", [&](const char* type) { return factory->createTrack(this, type); },
            [&](KyTimelineTrack* track) { addTrack(track); });
    KyTimelineChildren::loadGuidAndName(data, m_guid, m_name);
    m_properties.load(data);
    onLoad(data);
}

void KyTimelineLayer::save(KyJsonContainer& json) const {
    KyTimelineChildren::save(json["Tracks"], m_tracks, "TrackType");
    KyTimelineChildren::saveGuidAndName(json, m_guid, m_name);
    m_properties.save(json);
    onSave(json);
}
