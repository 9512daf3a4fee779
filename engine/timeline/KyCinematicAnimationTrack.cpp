/*
 * Drives one animation control from the track's keys. Loading creates the control, start rewinds
 * the cursor and hands the control to the layer, each advance consumes the keys that have come due
 * and then writes weight and clip time, and stop has the layer take the control out. The cursor
 * only moves forward between starts, so a time that runs backwards does not bring an earlier Start
 * key back.
 */
#include "KyCinematicAnimationTrack.h"

#include "KyAnimationControl.h"
#include "KyAssetNameProperty.h"
#include "KyCinematicBlendAnimationKey.h"
#include "KyCinematicStartAnimationKey.h"
#include "KyParams.h"
#include "KyTimelineKey.h"
#include "KyTimelineLayer.h"

const KyTypeRecord KyCinematicAnimationTrack::kTypeRecord{"KyCinematicAnimationTrack", &KyTimelineTrack::kTypeRecord};

KyCinematicAnimationTrack::KyCinematicAnimationTrack() {
    m_properties.add(new KyAssetNameProperty("KyAnimationAsset", "Animation", animation));
}

KyCinematicAnimationTrack::~KyCinematicAnimationTrack() {
    if (m_control) m_control->removeRef();
}

void KyCinematicAnimationTrack::onLoad(const KyFastContainer&) {
    // A repeated load gives up the reference to the earlier control before replacing it.
    if (m_control) m_control->removeRef();
    m_control = new KyAnimationControl(animation.c_str());
    m_control->weight = 0.0f;
    m_control->timeFactor = 0.0f;
}

void KyCinematicAnimationTrack::sendToLayer(const char* event) {
    KyTimelineLayer* layer = getLayer();
    if (!layer || !m_control) return;
    KyParams params;
    params.addPointer(m_control);
    layer->getEventMap().dispatch(event, params);
}

void KyCinematicAnimationTrack::onStart() {
    m_cursor = 0;
    m_playing = false;
    if (m_control) m_control->weight = 0.0f;
    sendToLayer("AddAnimationControl");
    // The Blend keys are picked out once per start, in the order of the track's keys; blendWeight
    // relies on that order being by time.
    m_blendKeys.clear();
    for (const KyTimelineKey* key : getKeys())
        if (key->isA<KyCinematicBlendAnimationKey>()) m_blendKeys.push_back(static_cast<const KyCinematicBlendAnimationKey*>(key));
}

void KyCinematicAnimationTrack::onStop() { sendToLayer("RemoveAnimationControl"); }

float KyCinematicAnimationTrack::blendWeight(float t) const {
    if (m_blendKeys.empty()) return 1.0f;
    const KyCinematicBlendAnimationKey* first = m_blendKeys.front();
    const KyCinematicBlendAnimationKey* last = m_blendKeys.back();
    if (t <= first->getTime()) return first->weight;
    if (t >= last->getTime()) return last->weight;
    for (size_t i = 1; i < m_blendKeys.size(); ++i) {
        const KyCinematicBlendAnimationKey* b = m_blendKeys[i];
        // The first key at or after t closes the segment. With weight 0 at 1 s and weight 1 at 3
        // s, t = 1.5 gives 0 + 0.5 / 2 x 1 = 0.25.
        if (b->getTime() < t) continue;
        const KyCinematicBlendAnimationKey* a = m_blendKeys[i - 1];
        const float span = b->getTime() - a->getTime();
        // Keys sharing a time have no span between them: the later one holds.
        if (!(span > 0.0f)) return b->weight;
        return a->weight + (t - a->getTime()) / span * (b->weight - a->weight);
    }
    return last->weight;
}

void KyCinematicAnimationTrack::onAdvance(float t) {
    const std::vector<KyTimelineKey*>& keys = getKeys();
    // One long advance can pass several keys; each is consumed once, and the last Start key among
    // them decides the offset, factor and looping.
    while (m_cursor < getKeyCount() && keys[size_t(m_cursor)]->getTime() <= t) {
        const KyTimelineKey* key = keys[size_t(m_cursor)];
        if (key->isA<KyCinematicStartAnimationKey>() && m_control) {
            const auto* start = static_cast<const KyCinematicStartAnimationKey*>(key);
            m_playing = true;
            // A key at 2 s with start time 0.5 gives offset 1.5; at t = 3 with factor 2 the clip
            // stands at (3 - 1.5) x 2 = 3 s.
            m_timeOffset = start->getTime() - start->startTime;
            m_timeFactor = start->timeFactor;
            m_control->setLooping(start->looping);
        }
        ++m_cursor;
    }
    if (!m_control || !m_playing) return;
    m_control->weight = blendWeight(t);
    m_control->setLocalTime((t - m_timeOffset) * m_timeFactor);
}
