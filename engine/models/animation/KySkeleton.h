#pragma once
// The bone hierarchy of an animated model: names, parent indices and the
// model-space bind pose as authored, with what is derived from them (the
// parent-relative bind pose, the inverse bind matrices, the bounds of the
// bind translations). Bone 0 is the root and every other bone's parent comes
// before it; both source and baked readers refuse data that breaks this, so
// the pose walks in index order always read an already converted parent.
#include "KyAabb.h"
#include "KyAnimationTransform.h"
#include "KyArray.h"
#include "KyRefObj.h"

#include <cstdint>

class KyBinaryDataReader;
class KyBinaryDataWriter;
class KyJsonContainer;

class KySkeleton : public KyRefObj {
public:
    static constexpr int kNameSize = 32;  // 31 characters and the terminator
    struct Name {
        char text[kNameSize];
    };

    KySkeleton() = default;
    ~KySkeleton() override = default;

    // Reads the JSON bone array: "Name" (at most 31 characters), "ParentIndex"
    // (required after bone 0, and smaller than the bone's own index) and
    // "Transform" {"T", "R", "S"}, each an array or an {"X", "Y", "Z", "W"}
    // object; a missing part is the identity part. False on a bad bone, and
    // the skeleton is then cleared.
    bool loadSource(const KyJsonContainer& bones);
    // Reads the baked skeleton and derives the local bind pose and inverse
    // bind matrices. False (skeleton cleared) on truncated or inconsistent data.
    bool load(KyBinaryDataReader& reader);
    void save(KyBinaryDataWriter& writer);
    // The first bone whose name equals `name` byte for byte; -1 when none.
    int32_t getBoneIndex(const char* name) const;
    void clear();

    int32_t getBoneCount() const { return m_boneCount; }
    const char* getBoneName(int32_t i) const { return m_names[i].text; }
    const int32_t* getParentIndices() const { return m_parents.data(); }
    const KyAnimationTransform* getBindTransforms() const { return m_bind.data(); }
    const KyAnimationTransform* getLocalBindPose() const { return m_localBind.data(); }
    const KyMatrix* getInverseBindMatrices() const { return m_inverseBind.data(); }
    // The empty box for a new skeleton, the zero box for one without bones.
    const KyAabb& getBounds() const { return m_bounds; }

    // Reads one JSON transform of the source format; missing parts stay identity.
    static KyAnimationTransform readSourceTransform(const KyJsonContainer& transform);

private:
    void allocate(int32_t count);
    void derive();

    int32_t m_boneCount = 0;
    KyArray<Name> m_names;
    KyArray<int32_t> m_parents;
    KyArray<KyAnimationTransform> m_bind;
    KyArray<KyAnimationTransform> m_localBind;
    KyArray<KyMatrix> m_inverseBind;
    KyAabb m_bounds;
};
