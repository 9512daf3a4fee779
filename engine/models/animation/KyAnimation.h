#pragma once
// One animation clip: a parent-relative key for every bone in every frame,
// sampled at 30 frames a second, the bounds of the bone positions relative
// to the root bone over all frames, and whether the clip is additive (its
// keys are differences from the bind pose, applied on top of a pose).
#include "KyAabb.h"
#include "KyAnimationTransform.h"
#include "KyArray.h"
#include "KyRefObj.h"

#include <cstdint>

class KyBinaryDataReader;
class KyBinaryDataWriter;
class KyJsonContainer;

class KyAnimation : public KyRefObj {
public:
    static constexpr int32_t kMaxBones = 48;
    static constexpr float kFrameTime = 0.033333335f;
    static constexpr int kSourceBoneSize = 48;  // 12 floats per bone in a frame blob

    KyAnimation() = default;
    ~KyAnimation() override = default;

    // Reads the "KyAnimation" member of a source document: "Skeleton",
    // "FrameCount" and "Frames" (model-space blobs of bones x 48 bytes).
    // False on a bad skeleton, more than 48 bones, no frames or a short blob.
    bool loadSource(const KyJsonContainer& source, bool additive);
    // Reads the baked clip; false (clip emptied) on truncated or oversized data.
    bool load(KyBinaryDataReader& reader);
    void save(KyBinaryDataWriter& writer);
    // The pose at `time` (kept within [0, length) by the caller) into
    // getBoneCount() transforms; nothing for a clip without frames.
    void sample(float time, KyAnimationTransform* out) const;

    int32_t getBoneCount() const { return m_boneCount; }
    int32_t getFrameCount() const { return m_frameCount; }
    const KyAnimationTransform* getKeys() const { return m_keys.data(); }
    float getEndTime() const { return m_endTime; }
    float getLength() const { return m_length; }
    const KyAabb& getBounds() const { return m_bounds; }
    bool isAdditive() const { return m_additive; }

private:
    void clear();
    void setTimes();

    int32_t m_boneCount = 0;
    int32_t m_frameCount = 0;
    KyArray<KyAnimationTransform> m_keys;
    float m_endTime = 0.0f;
    float m_length = 0.0f;
    KyAabb m_bounds;
    bool m_additive = false;
};
