#pragma once
// The data model of a cinematic: an ordered list of layers (one animated
// object each), each an ordered list of tracks of time-stamped keys. The
// owner starts the timeline, advances it once per frame with an absolute
// time in seconds (forward or backward, there is no separate seek) and stops
// it; every advance runs each layer's tracks, then the layer, in list order.
// Layers, tracks and keys are created by class name through the timeline
// factory while the timeline loads. Reference counted; the destructor frees
// the layers, which free their tracks, which free their keys. Main thread
// only.
#include "KyCineTimeProperty.h"
#include "KyEventMap.h"
#include "KyProperties.h"
#include "KyRefObj.h"
#include "KyTypeRecord.h"

#include <cstdint>
#include <vector>

class KyFastContainer;
struct KyGfxDrawParams;
class KyJsonContainer;
class KyTimelineLayer;

class KyTimeline : public KyRefObj, public KyCineTimeProperty::KyGetFpsIF {
public:
    // Named "KyTimeline", no parent.
    static const KyTypeRecord kTypeRecord;

    KyTimeline();
    ~KyTimeline() override;

    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    // Called at the end of load with the timeline's data object.
    virtual void onLoad(const KyFastContainer& /*data*/) {}
    // Called at the end of save (not in the templated form).
    virtual void onSave(KyJsonContainer& /*json*/) const {}
    virtual void onStart() {}
    // After every layer stopped.
    virtual void onStop() {}
    // After every layer advanced.
    virtual void onAdvance(float /*time*/) {}
    // Preview drawing hook of layout tools; the game does not call it.
    virtual void draw(const KyGfxDrawParams& /*params*/) {}
    // Start: own onStart, each layer's onStart then its tracks' (keys sorted
    // by time first), playing, an advance to 0, each layer's onStarted. A
    // second start while playing does nothing.
    virtual void start();
    // Tracks' then layer's onStop for each layer, own onStop, not playing.
    virtual void stop();
    // Nothing while not playing; otherwise stores the time and advances.
    virtual void advance(float time);

    // Appends the layers of `data` and loads the own properties (or, once
    // templated, only applies the overrides keyed by "Guid"). Never fails:
    // unknown classes are skipped with their subtree.
    void load(const KyFastContainer& data);
    void save(KyJsonContainer& json) const;
    // Makes every current value a default; from then on the structure is
    // fixed and load / save only carry overrides.
    void captureDefaults();

    // First layer whose "Name" is exactly `name`; null when none.
    KyTimelineLayer* findLayer(const char* name) const;

    int32_t getFps() const override { return m_fps; }
    float getTotalTime() const { return m_totalTime; }
    float getZoomFactor() const { return m_zoomFactor; }
    bool isPlaying() const { return m_playing; }
    bool isTemplated() const { return m_templated; }
    float getCurrentTime() const { return m_currentTime; }
    const std::vector<KyTimelineLayer*>& getLayers() const { return m_layers; }
    KyProperties& getProperties() { return m_properties; }
    KyEventMap& getEventMap() { return m_eventMap; }

    // Takes ownership of a layer created for this timeline.
    void addLayer(KyTimelineLayer* layer);

private:
    void loadTemplated(const KyFastContainer& data);
    void saveTemplated(KyJsonContainer& json) const;

    KyEventMap m_eventMap;
    bool m_templated = false;
    int32_t m_fps = 30;
    float m_totalTime = 30.0f;
    float m_zoomFactor = 1.0f;
    KyProperties m_properties;
    std::vector<KyTimelineLayer*> m_layers;
    bool m_playing = false;
    float m_currentTime = 0.0f;
};
