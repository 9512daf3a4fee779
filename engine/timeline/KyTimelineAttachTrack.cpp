/*
 * Works in two stages on each advance. First the keys whose time has come are consumed, leaving
 * the target name, bone index and relative matrix of the latest one in the members. Then the
 * layer's pose is rebuilt from those members and the target's present transform, so the layer
 * follows a moving target between keys as well.
 */
#include "KyTimelineAttachTrack.h"

#include "KyMathUtil.h"
#include "KyTimeline.h"
#include "KyTimelineAttachToKey.h"
#include "KyTimelineTransformLayer.h"

const KyTypeRecord KyTimelineAttachTrack::kTypeRecord{"KyTimelineAttachTrack", &KyTimelineTrack::kTypeRecord};

void KyTimelineAttachTrack::onStart() {
    // An empty target name makes onAdvance return before it reads m_relative or m_bone, so those
    // two can keep old values here.
    m_target.clear();
    m_cursor = 0;
}

void KyTimelineAttachTrack::onAdvance(float t) {
    KyTimelineLayer* owner = getLayer();
    KyTimeline* timeline = getTimeline();
    if (!owner || !timeline) return;
    // A large step may pass several keys and the last one wins. The cursor does not move back when
    // time does.
    while (m_cursor < getKeyCount() && t >= getKeyTime(m_cursor)) {
        const KyTimelineKey* key = getKeys()[size_t(m_cursor)];
        ++m_cursor;
        // Compares the exact record, so a class derived from the attach key would be skipped,
        // though still consumed.
        if (key->getTypeRecord() != &KyTimelineAttachToKey::kTypeRecord) continue;
        const auto* attach = static_cast<const KyTimelineAttachToKey*>(key);
        m_target = attach->target;
        m_relative = KyMathUtil::eulerAnglesToMatrix(attach->relRotation);
        m_relative.setTranslation(attach->relPosition);
        m_bone = -1;
        // The bone index is resolved once per key, while the target layer is looked up by name
        // again on every advance below. It stays -1 when the target is not a transform layer.
        const KyTimelineLayer* found = timeline->findLayer(m_target.c_str());
        if (found && found->isA<KyTimelineTransformLayer>())
            m_bone = static_cast<const KyTimelineTransformLayer*>(found)->findBone(attach->bone.c_str());
    }
    if (m_target.empty() || !owner->isA<KyTimelineTransformLayer>()) return;
    const KyTimelineLayer* found = timeline->findLayer(m_target.c_str());
    if (!found || !found->isA<KyTimelineTransformLayer>()) return;
    const auto* target = static_cast<const KyTimelineTransformLayer*>(found);
    // Layers advance in list order, so a target earlier in the list already has this frame's pose
    // and a later one still has that of the previous advance.
    KyMatrix targetMatrix = KyMathUtil::eulerAnglesToMatrix(target->getRotation());
    targetMatrix.setTranslation(target->getPosition());
    KyMatrix m = m_relative;
    // The order runs from the innermost space outwards: offset, then bone, then target layer.
    // Swapping factors would apply the offset in the wrong space.
    if (m_bone >= 0) m = m_relative * target->getBoneTransform(m_bone);
    const KyMatrix result = m * targetMatrix;
    auto* layer = static_cast<KyTimelineTransformLayer*>(owner);
    layer->setRotation(KyMathUtil::matrixToEulerAngles(result));
    layer->setPosition(result.getTranslation());
}
