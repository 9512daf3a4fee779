/*
 * Forwards the component's load, save and default capture to the timeline, doing nothing when
 * there is none.
 */
#include "KyTimelineComponent.h"

#include "KyTimeline.h"

const KyTypeRecord KyTimelineComponent::kTypeRecord{"KyTimelineComponent", &KyComponent::kTypeRecord};

void KyTimelineComponent::onLoad(const KyFastContainer& data) {
    if (m_timeline) m_timeline->load(data);
}

void KyTimelineComponent::onSave(KyJsonContainer& data) const {
    if (!m_timeline) return;
    if (!m_timeline->isPlaying()) {
        m_timeline->save(data);
        return;
    }
    // The time has to be read before the restart, because start advances the timeline to 0.
    const float time = m_timeline->getCurrentTime();
    m_timeline->stop();
    m_timeline->save(data);
    m_timeline->start();
    m_timeline->advance(time);
}

void KyTimelineComponent::onCaptureDefaults() {
    if (m_timeline) m_timeline->captureDefaults();
}
