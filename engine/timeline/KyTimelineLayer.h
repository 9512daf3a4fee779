#pragma once
// One animated object of a timeline: its own properties, an event map that
// note keys of its tracks deliver to, and an ordered list of owned tracks.
// The owning timeline is set by the factory and not counted. Actors derive
// from the transform layer and override the hooks below. Main thread only.
#include "KyEventMap.h"
#include "KyProperties.h"
#include "KyTypeRecord.h"

#include <string>
#include <vector>

struct Ky3dLayoutDrawParams;
class KyFastContainer;
class KyJsonContainer;
class KyTimeline;
class KyTimelineTrack;

class KyTimelineLayer {
public:
    // Named "KyTimelineLayer", no parent; the class name is written as
    // "LayerType".
    static const KyTypeRecord kTypeRecord;

    KyTimelineLayer() = default;
    KyTimelineLayer(const KyTimelineLayer&) = delete;
    KyTimelineLayer& operator=(const KyTimelineLayer&) = delete;

    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    virtual ~KyTimelineLayer();
    // After the tracks, "Guid", "Name" and the properties loaded.
    virtual void onLoad(const KyFastContainer& /*data*/) {}
    virtual void onSave(KyJsonContainer& /*json*/) const {}
    // At timeline start, before this layer's tracks start.
    virtual void onStart() {}
    // After the timeline's first advance to time 0.
    virtual void onStarted() {}
    // After this layer's tracks stopped.
    virtual void onStop() {}
    // After this layer's tracks advanced.
    virtual void onAdvance(float /*time*/) {}
    // Editor preview; nothing in the game calls it.
    virtual void drawLayout(const Ky3dLayoutDrawParams& /*params*/) {}

    // One "Layers" element: its tracks, "Guid", "Name", properties, onLoad.
    void load(const KyFastContainer& data);
    void save(KyJsonContainer& json) const;

    template <typename T>
    bool isA() const {
        return getTypeRecord()->isA(&T::kTypeRecord);
    }

    KyTimeline* getTimeline() const { return m_timeline; }
    void setTimeline(KyTimeline* timeline) { m_timeline = timeline; }
    const std::string& getGuid() const { return m_guid; }
    const std::string& getName() const { return m_name; }
    void setGuid(const std::string& guid) { m_guid = guid; }
    void setName(const std::string& name) { m_name = name; }
    KyProperties& getProperties() { return m_properties; }
    const KyProperties& getProperties() const { return m_properties; }
    KyEventMap& getEventMap() { return m_eventMap; }
    const std::vector<KyTimelineTrack*>& getTracks() const { return m_tracks; }
    // Takes ownership of a track created for this layer.
    void addTrack(KyTimelineTrack* track);

private:
    KyEventMap m_eventMap;
    KyTimeline* m_timeline = nullptr;
    std::string m_guid;
    std::string m_name;
    KyProperties m_properties;
    std::vector<KyTimelineTrack*> m_tracks;
};
