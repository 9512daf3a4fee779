/*
 * Fills a clip from a JSON source or from baked data, writes the baked form and samples poses from
 * it. The source path does all conversion: model-space frames become parent-relative keys and, for
 * an additive clip, differences from the bind pose. Baked data already holds such keys, so load
 * only reads back what save wrote, in the same order. Keys lie frame after frame in one array,
 * with bone b of frame f at f * bones + b. Both loaders start by emptying the clip and leave it
 * empty on failure.
 */
#include "KyAnimation.h"

#include "KyAnimationUtil.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyJsonContainer.h"
#include "KySkeleton.h"

#include <cstring>

void KyAnimation::clear() {
    m_boneCount = 0;
    m_frameCount = 0;
    m_keys = {};
    m_bounds = KyAabb();
    m_additive = false;
    setTimes();
}

void KyAnimation::setTimes() {
    // With 31 frames the last key is at 1.0 s but the length is about 1.033 s; the extra frame
    // time is the blend from the last frame back to the first in a loop.
    m_endTime = float(m_frameCount - 1) * kFrameTime;
    m_length = float(m_frameCount) * kFrameTime;
    // Without frames the formula above would give a negative end time.
    if (m_frameCount == 0) m_endTime = 0.0f;
}

bool KyAnimation::loadSource(const KyJsonContainer& source, bool additive) {
    clear();
    // Needed only for its parents and bind pose during conversion; both exits drop it and the clip
    // keeps no reference.
    KySkeleton* skeleton = new KySkeleton();
    bool ok = skeleton->loadSource(source["Skeleton"]) && skeleton->getBoneCount() <= kMaxBones;
    const int32_t bones = skeleton->getBoneCount();
    const int32_t frames = source["FrameCount"].asInt();
    const KyJsonContainer& blobs = source["Frames"];
    ok = ok && frames > 0 && blobs.size() >= frames;
    if (ok) {
        m_boneCount = bones;
        m_frameCount = frames;
        m_keys.resize(bones * frames);
        const size_t frameBytes = size_t(bones) * kSourceBoneSize;
        for (int32_t f = 0; ok && f < frames; ++f) {
            const uint8_t* data = nullptr;
            int size = 0;
            ok = blobs[f].getValue(data, size) && size >= 0 && size_t(size) >= frameBytes;
            if (ok && frameBytes) std::memcpy(static_cast<void*>(m_keys.data() + f * bones), data, frameBytes);
        }
    }
    if (!ok) {
        skeleton->removeRef();
        clear();
        return false;
    }
    const int32_t* parents = skeleton->getParentIndices();
    KyAnimationTransform local[kMaxBones];
    // A clip of no bones has no keys (and no key storage) to convert.
    for (int32_t f = 0; bones > 0 && f < frames; ++f) {
        KyAnimationTransform* key = m_keys.data() + f * bones;
        // The padding lanes of the blob carry no meaning.
        for (int32_t b = 0; b < bones; ++b) key[b].translation.pad = key[b].scale.pad = 0.0f;
        // Has to come before the keys are overwritten below, as it expects model-space positions.
        if (bones > 0) m_bounds.add(KyAnimationUtil::getRootRelativeBounds(bones, key));
        // Goes through a separate buffer because each child needs its parent's model-space key,
        // which converting in place would already have replaced.
        KyAnimationUtil::modelToLocal(bones, parents, key, local);
        std::memcpy(static_cast<void*>(key), local, sizeof(KyAnimationTransform) * size_t(bones));
    }
    m_additive = additive;
    if (additive) {
        const KyAnimationTransform* bind = skeleton->getLocalBindPose();
        for (int32_t f = 0; f < frames; ++f) {
            KyAnimationTransform* key = m_keys.data() + f * bones;
            for (int32_t b = 0; b < bones; ++b) {
                key[b].translation = key[b].translation - bind[b].translation;
                // additiveBlend multiplies the pose rotation by this one, so the bind rotation
                // cancels and full weight on the bind pose gives the key back.
                key[b].rotation = KyAnimationUtil::multiply(KyAnimationUtil::inverse(bind[b].rotation), key[b].rotation);
                // A ratio, not a difference: key 3 over bind 2 stores 1.5, which blending
                // multiplies back in.
                key[b].scale = {key[b].scale.x / bind[b].scale.x, key[b].scale.y / bind[b].scale.y,
                                key[b].scale.z / bind[b].scale.z};
            }
        }
    }
    setTimes();
    skeleton->removeRef();
    return true;
}

bool KyAnimation::load(KyBinaryDataReader& reader) {
    clear();
    int32_t bones = 0, frames = 0;
    // The size is checked in 64 bits before anything is allocated: 48 bones over 30 frames need
    // 46080 bytes of keys. The bounds and flag after them are checked by their own reads.
    bool ok = reader.read(bones) && reader.read(frames) && bones >= 0 && bones <= kMaxBones && frames > 0 &&
              int64_t(bones) * frames * KyAnimationTransform::kKeySize <= reader.remaining();
    if (ok) {
        m_boneCount = bones;
        m_frameCount = frames;
        m_keys.resize(bones * frames);
        for (int32_t i = 0; ok && i < bones * frames; ++i) ok = m_keys[i].read(reader);
        uint8_t additive = 0;
        ok = ok && reader.read(m_bounds) && reader.readData(&additive, 1);
        m_additive = additive != 0;
    }
    if (!ok) {
        clear();
        return false;
    }
    setTimes();
    return true;
}

void KyAnimation::save(KyBinaryDataWriter& writer) {
    writer.writeValue(m_boneCount);
    writer.writeValue(m_frameCount);
    // Writing snaps each key in place, so the clip in memory changes as well.
    for (KyAnimationTransform& key : m_keys) key.write(writer);
    writer.writeValue(m_bounds);
    const uint8_t additive = m_additive ? 1 : 0;
    writer.writeData(&additive, 1);
}

void KyAnimation::sample(float time, KyAnimationTransform* out) const {
    if (m_frameCount < 1 || m_boneCount < 1) return;
    // Time as a fractional frame number: 30 frames over 1 s at 0.55 s give 16.5, an even mix of
    // frames 16 and 17.
    float x = (float(m_frameCount) * time) / m_length;
    if (!(x > -1.0e9f && x < 1.0e9f)) x = 0.0f;  // keeps the integer conversion defined
    int32_t i = int32_t(x);
    // The cast rounds towards zero; this makes it a floor. With 30 frames, -0.25 becomes -1, which
    // wraps to frame 29 and blends 0.75 of the way to frame 0.
    if (x < 0.0f && float(i) != x) --i;
    int32_t a = i % m_frameCount;
    if (a < 0) a += m_frameCount;
    const int32_t b = (a + 1) % m_frameCount;
    const float u = x - float(i);
    KyAnimationUtil::interpolate(m_boneCount, m_keys.data() + a * m_boneCount, m_keys.data() + b * m_boneCount, u,
                                 out);
}
