/*
 * Checks the packed key format of a transform, then the functions that blend arrays of transforms
 * and walk a bone hierarchy. Keys go through a binary writer into a byte array, are inspected at
 * fixed offsets and are read back. The blending and hierarchy tests use hand-made transforms whose
 * results can be worked out on paper, with extra care for q and -q, which are the same rotation.
 */
#include "KyAnimationTransform.h"
#include "KyAnimationUtil.h"
#include "KyArray.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
using namespace KyAnimationUtil;

// A key holds the translation as three floats in bytes 0 to 11, the rotation as four 16-bit
// integers in bytes 12 to 19, and the scale from byte 20. memcpy avoids reading through a
// misaligned or wrongly typed pointer.
int16_t keyShort(const KyArray<uint8_t>& key, int component) {
    int16_t v;
    std::memcpy(&v, key.data() + 12 + 2 * component, 2);
    return v;
}
float keyFloat(const KyArray<uint8_t>& key, int offset) {
    float v;
    std::memcpy(&v, key.data() + offset, 4);
    return v;
}

KyAnimationTransform make(KyVector3 t, KyQuaternion r, KyVector3 s) {
    KyAnimationTransform x;
    x.translation = t;
    x.rotation = r;
    x.scale = s;
    return x;
}
}  // namespace

TEST(KyAnimationTransform, KeyQuantisesRotationAndSnapsTranslationAndScale) {
    // Translation within 0.001 of 0 and scale within 0.001 of 1 snap, the limit itself excluded:
    // 0.0009 becomes 0 while 0.001 is kept.
    struct Case {
        float rotation, translation, scale;
        int16_t shortValue;
        float keptTranslation, keptScale;
    } cases[] = {
        {1.0f, 0.0005f, 1.0009f, 32767, 0.0f, 1.0f},
        {-1.0f, -0.0009f, 0.9991f, -32767, 0.0f, 1.0f},
        {0.5f, 0.001f, 1.001f, 16384, 0.001f, 1.001f},  // 16383.5 away from zero
        {-0.5f, 2.5f, 3.0f, -16384, 2.5f, 3.0f},
        {1.5f, NAN, NAN, 32767, 0.0f, 1.0f},  // out of range clamps; NaN snaps
    };
    for (const Case& c : cases) {
        // The rotation need not have unit length, because write scales each component by itself:
        // 0.5 gives 16384, not the 32767 a normalised quaternion would give.
        KyAnimationTransform t = make({c.translation, 0, 0}, {c.rotation, 0, 0, 0}, {c.scale, 1, 1});
        KyArray<uint8_t> key;
        KyBinaryDataWriter writer(&key);
        t.write(writer);
        ASSERT_EQ(key.size(), KyAnimationTransform::kKeySize);
        EXPECT_EQ(keyShort(key, 0), c.shortValue) << c.rotation;
        // A NaN compares unequal to everything, so this also proves that the NaN row was replaced.
        EXPECT_FLOAT_EQ(keyFloat(key, 0), c.keptTranslation);
        EXPECT_FLOAT_EQ(keyFloat(key, 20), c.keptScale);
        EXPECT_FLOAT_EQ(t.translation.x, c.keptTranslation);  // the transform keeps the snapped value
        EXPECT_FLOAT_EQ(t.scale.x, c.keptScale);

        KyAnimationTransform back;
        KyBinaryDataReader reader(key.data(), key.size());
        ASSERT_TRUE(back.read(reader));
        // The factor is 1 / 32767, so 32767 reads back as 1 and 16384 as about 0.500015: a half
        // doesn't survive exactly.
        EXPECT_FLOAT_EQ(back.rotation.x, float(c.shortValue) * 3.0518509e-5f);
        EXPECT_FLOAT_EQ(back.translation.x, c.keptTranslation);
    }
}

TEST(KyAnimationUtil, BlendingKeepsRotationsInOneHemisphere) {
    const KyQuaternion q = normalize({0.2f, 0.3f, 0.1f, 0.9f});
    const KyAnimationTransform a = make({1, 2, 3}, q, {1, 1, 1});
    // Negating a quaternion keeps its rotation but flips the sign of the dot product. A plain
    // average of q and -q would cancel to zero.
    const KyAnimationTransform b = make({3, 2, 1}, -q, {3, 3, 3});

    KyAnimationTransform out;
    interpolate(1, &a, &b, 0.5f, &out);
    EXPECT_NEAR(out.rotation.dot(q), 1.0f, 1e-6f);  // A's rotation, not a zero quaternion
    EXPECT_FLOAT_EQ(out.translation.x, 2.0f);
    EXPECT_FLOAT_EQ(out.scale.y, 2.0f);

    // The sum must start at zero in all parts, rotation and scale included, because
    // accumulateBlend adds to what is there.
    KyAnimationTransform sum = make({}, {0, 0, 0, 0}, {0, 0, 0});
    accumulateBlend(1, &a, 0.25f, &sum);
    accumulateBlend(1, &b, 0.25f, &sum);
    // b is flipped to a's side before it is added, so 0.25 q + 0.25 q = 0.5 q. The sum is left
    // unnormalised.
    EXPECT_NEAR(sum.rotation.x, 0.5f * q.x, 1e-6f);
    EXPECT_NEAR(sum.rotation.w, 0.5f * q.w, 1e-6f);

    // A sum shorter than 2^-23 normalises to all zeros.
    EXPECT_EQ(normalize({1e-8f, 0, 0, 1e-8f}), KyQuaternion(0, 0, 0, 0));
}

TEST(KyAnimationUtil, AdditiveIdentityLeavesPoseAndWeightOneComposes) {
    const KyQuaternion r = normalize({0.1f, -0.4f, 0.2f, 0.8f});
    const KyQuaternion k = normalize({0.0f, 0.0f, 0.38f, 0.92f});
    for (float w : {0.0f, 0.3f, 1.0f}) {
        KyAnimationTransform pose = make({1, 2, 3}, r, {2, 2, 2});
        const KyAnimationTransform identity;
        additiveBlend(1, &identity, w, &pose);
        EXPECT_NEAR(pose.rotation.dot(r), 1.0f, 1e-6f) << w;
        EXPECT_EQ(pose.translation, KyVector3(1, 2, 3));
        EXPECT_EQ(pose.scale, KyVector3(2, 2, 2));
    }
    KyAnimationTransform pose = make({}, r, {1, 1, 1});
    const KyAnimationTransform key = make({0, 0, 1}, k, {2, 1, 1});
    additiveBlend(1, &key, 1.0f, &pose);
    // The pose's rotation is the left operand. r and k turn about different axes, so swapping them
    // would give another result.
    EXPECT_NEAR(pose.rotation.dot(multiply(r, k)), 1.0f, 1e-6f);
    EXPECT_EQ(pose.translation, KyVector3(0, 0, 1));
    EXPECT_EQ(pose.scale, KyVector3(2, 1, 1));
}

TEST(KyAnimationUtil, HierarchyAppliesParentMatrixButNotParentScale) {
    // Each parent stands before its children, with -1 for the root.
    const int32_t parents[3] = {-1, 0, 1};
    const KyQuaternion quarterZ{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
    KyAnimationTransform local[3] = {make({5, 0, 0}, {}, {2, 2, 2}), make({1, 0, 0}, {}, {1, 1, 1}),
                                     make({0, 1, 0}, quarterZ, {3, 3, 3})};
    KyAnimationTransform model[3];
    KyMatrix matrices[3];
    localToModelMatrices(3, parents, local, model, matrices);
    // The root's 5 plus its scale 2 times the local 1.
    EXPECT_EQ(model[1].translation, KyVector3(7, 0, 0));  // doubled by the parent's scale
    EXPECT_EQ(model[1].scale, KyVector3(1, 1, 1));        // not compounded
    EXPECT_EQ(model[2].scale, KyVector3(3, 3, 3));

    KyAnimationTransform back[3];
    modelToLocal(3, parents, model, back);
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[i].translation[c], local[i].translation[c], 1e-5f) << i;
        // The absolute value accepts q and -q alike.
        EXPECT_NEAR(std::fabs(back[i].rotation.dot(local[i].rotation)), 1.0f, 1e-5f) << i;
    }

    // No bones and a null pointer must give a zero box, not an inverted one.
    const KyAabb zero = getTranslationBounds(0, nullptr);
    EXPECT_EQ(zero.min, KyVector3(0, 0, 0));
    EXPECT_EQ(zero.max, KyVector3(0, 0, 0));
    EXPECT_EQ(getRootRelativeBounds(0, nullptr).max, KyVector3(0, 0, 0));
    const KyAabb rel = getRootRelativeBounds(3, model);  // in the root's frame: scale 2 divided out
    // Bones 1 and 2 both sit at x 7, so (7 - 5) / 2 = 1; the root itself is the minimum, 0.
    EXPECT_NEAR(rel.max.x, 1.0f, 1e-5f);
    EXPECT_NEAR(rel.min.x, 0.0f, 1e-5f);
}
