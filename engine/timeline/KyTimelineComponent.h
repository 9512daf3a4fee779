#pragma once
// Attaches a timeline to an entity so that it loads and saves with the
// entity's project data: the component's data object is the timeline's.
// The owning entity creates, keeps and deletes the timeline; the component
// neither counts nor deletes it. Main thread only.
#include "KyComponent.h"

class KyTimeline;

class KyTimelineComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;

    KyTimelineComponent(KyEntity* owner, KyTimeline* timeline) : KyComponent(owner), m_timeline(timeline) {}

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Timeline"; }
    void onLoad(const KyFastContainer& data) override;
    // A playing timeline is stopped, saved, started and advanced back to its
    // time, so the data holds the values from before playback.
    void onSave(KyJsonContainer& data) const override;
    void onCaptureDefaults() override;

    KyTimeline* getTimeline() const { return m_timeline; }

private:
    KyTimeline* m_timeline;
};
