#include "KyTimelineLayer.h"

#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyTimelineFactory.h"
#include "KyTimelineTrack.h"

const KyTypeRecord KyTimelineLayer::kTypeRecord{"KyTimelineLayer", nullptr};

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
    const KyTimelineFactory* factory = KyTimelineFactory::instance();
    if (tracks.getType() == KyJsonContainer::kArray && factory) {
        for (int i = 0; i < tracks.size(); ++i) {
            const KyFastContainer element = tracks[i];
            KyTimelineTrack* track = factory->createTrack(this, element["TrackType"].asCString());
            if (!track) {
                kyLog("KyTimelineLayer: a track left out: unknown track type %s\n",
                      element["TrackType"].getType() == KyJsonContainer::kString
                          ? element["TrackType"].asCString()
                          : "(none)");
                continue;
            }
            addTrack(track);
            track->load(element);
        }
    }
    const KyFastContainer guid = data["Guid"];
    if (guid.getType() == KyJsonContainer::kString) m_guid = guid.asCString();
    const KyFastContainer name = data["Name"];
    if (name.getType() == KyJsonContainer::kString) m_name = name.asCString();
    m_properties.load(data);
    onLoad(data);
}

void KyTimelineLayer::save(KyJsonContainer& json) const {
    KyJsonContainer& tracks = json["Tracks"];
    for (const KyTimelineTrack* track : m_tracks) {
        KyJsonContainer& element = tracks.append();
        element["TrackType"].putValue(track->getTypeRecord()->className);
        track->save(element);
    }
    json["Guid"].putValue(m_guid);
    json["Name"].putValue(m_name);
    m_properties.save(json);
    onSave(json);
}
