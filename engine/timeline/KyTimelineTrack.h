#pragma once
// A list of owned, time-stamped keys that one layer evaluates every advance.
// Keys keep load order until the timeline starts, which sorts them by time
// (equal times keep their load order). The owning layer is set by the
// factory. Main thread only.
#include "KyProperties.h"
#include "KyTypeRecord.h"

#include <string>
#include <vector>

struct Ky3dLayoutDrawParams;
class KyFastContainer;
class KyJsonContainer;
class KyTimeline;
class KyTimelineKey;
class KyTimelineLayer;

class KyTimelineTrack {
public:
    // Named "KyTimelineTrack", no parent; the class name is written as
    // "TrackType".
    static const KyTypeRecord kTypeRecord;

    KyTimelineTrack() = default;
    KyTimelineTrack(const KyTimelineTrack&) = delete;
    KyTimelineTrack& operator=(const KyTimelineTrack&) = delete;

    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    virtual ~KyTimelineTrack();
    virtual void onLoad(const KyFastContainer& /*data*/) {}
    virtual void onSave(KyJsonContainer& /*json*/) const {}
    // Right after the keys were sorted by time.
    virtual void onStart() {}
    // Before the layer's onStop.
    virtual void onStop() {}
    // Before the layer's onAdvance.
    virtual void onAdvance(float /*time*/) {}
    virtual void drawLayout(const Ky3dLayoutDrawParams& /*params*/) {}

    // One "Tracks" element: its keys, "Guid", "Name", properties, onLoad.
    void load(const KyFastContainer& data);
    void save(KyJsonContainer& json) const;
    void sortKeys();

    template <typename T>
    bool isA() const {
        return getTypeRecord()->isA(&T::kTypeRecord);
    }

    KyTimelineLayer* getLayer() const { return m_layer; }
    void setLayer(KyTimelineLayer* layer) { m_layer = layer; }
    // The layer's timeline; null while the track has no layer.
    KyTimeline* getTimeline() const;
    const std::string& getGuid() const { return m_guid; }
    const std::string& getName() const { return m_name; }
    void setGuid(const std::string& guid) { m_guid = guid; }
    KyProperties& getProperties() { return m_properties; }
    const KyProperties& getProperties() const { return m_properties; }
    const std::vector<KyTimelineKey*>& getKeys() const { return m_keys; }
    int32_t getKeyCount() const { return int32_t(m_keys.size()); }
    float getKeyTime(int32_t i) const;
    // Takes ownership of a key created for this track.
    void addKey(KyTimelineKey* key);
    // For a time strictly inside the sorted keys' range: the i with
    // time(i) < t <= time(i + 1), scanning from the first key, so the pair
    // found never has zero length. -1 when there is none.
    int32_t findSegment(float t) const;

protected:
    KyProperties m_properties;

private:
    KyTimelineLayer* m_layer = nullptr;
    std::string m_guid;
    std::string m_name;
    std::vector<KyTimelineKey*> m_keys;
};
