/*
 * Feeds hand-built bone hierarchies and clips to the skeleton and animation classes through both
 * loading routes, the JSON source and the saved bytes. The round-trip tests load from source,
 * save, load the bytes into a second object and compare the two. The fault tests change one thing
 * in otherwise good input and expect a refusal that leaves the object empty, with a bone or frame
 * count of zero.
 */
#include "KyAnimation.h"
#include "KyAnimationFixtures.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KySkeleton.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kyanim;

namespace {
// Holds the one reference a new skeleton starts with and drops it at scope exit, also when an
// ASSERT leaves the test early. It must not be copied, since the copy would drop the same
// reference again.
struct Skeleton {
    KySkeleton* s = new KySkeleton();
    ~Skeleton() { s->removeRef(); }
    KySkeleton* operator->() { return s; }
};
struct Clip {
    KyAnimation* a = new KyAnimation();
    ~Clip() { a->removeRef(); }
    KyAnimation* operator->() { return a; }
};
}  // namespace

TEST(KySkeleton, NamesLookupAndEmptySkeleton) {
    // The two lengths sit on either side of the name limit: 31 characters load and can be looked
    // up, 32 fail the whole load.
    const std::string name31(31, 'n'), name32(32, 'n');
    Skeleton ok;
    EXPECT_TRUE(ok->loadSource(skeletonSource({{name31, -1, xf({})}, {"arm", 0, xf({1, 0, 0})},
                                               {"Arm", 1, xf({2, 0, 0})}, {"arm", 2, xf({3, 0, 0})}})));
    EXPECT_EQ(ok->getBoneCount(), 4);
    EXPECT_EQ(ok->getBoneIndex(name31.c_str()), 0);
    EXPECT_EQ(ok->getBoneIndex("arm"), 1);  // the first of two
    EXPECT_EQ(ok->getBoneIndex("Arm"), 2);  // case-sensitive
    EXPECT_EQ(ok->getBoneIndex("ARM"), -1);
    // Bone 0 is named with the first 31 of these characters, so this shows that an over-long name
    // is not cut down to a match.
    EXPECT_EQ(ok->getBoneIndex(name32.c_str()), -1);

    Skeleton tooLong;
    EXPECT_FALSE(tooLong->loadSource(skeletonSource({{name32, -1, xf({})}})));
    EXPECT_EQ(tooLong->getBoneCount(), 0);

    // An empty array is a valid skeleton, not a failure. Its bounds collapse to the origin, and
    // even an empty name finds no bone.
    Skeleton empty;
    KyJsonContainer none;
    none.makeArray();
    EXPECT_TRUE(empty->loadSource(none));
    EXPECT_EQ(empty->getBoneCount(), 0);
    EXPECT_EQ(empty->getBoneIndex(""), -1);
    EXPECT_EQ(empty->getBounds().min, KyVector3(0, 0, 0));
    EXPECT_EQ(empty->getBounds().max, KyVector3(0, 0, 0));
}

TEST(KySkeleton, SourceChecksHierarchyAndFillsMissingParts) {
    // A parent must come before its child in the array, so for bone 1 only parent 0 passes. The -2
    // rows, labelled as lacking a parent, show that this is accepted for the first bone and
    // refused after it.
    struct Case {
        const char* what;
        std::vector<Bone> bones;
        bool ok;
    } cases[] = {
        {"root without parent", {{"a", -2, xf({})}, {"b", 0, xf({})}}, true},
        {"missing parent after root", {{"a", -1, xf({})}, {"b", -2, xf({})}}, false},
        {"parent after child", {{"a", -1, xf({})}, {"b", 2, xf({})}, {"c", 0, xf({})}}, false},
        {"own parent", {{"a", -1, xf({})}, {"b", 1, xf({})}}, false},
        {"second root", {{"a", -1, xf({})}, {"b", -1, xf({})}}, false},
    };
    for (const Case& c : cases) {
        Skeleton s;
        EXPECT_EQ(s->loadSource(skeletonSource(c.bones)), c.ok) << c.what;
    }

    KyJsonContainer src = skeletonSource({{"a", -1, xf({})}, {"b", 0, xf({})}});
    src[0]["Transform"].removeMember("R");
    src[0]["Transform"].removeMember("S");
    // With the whole transform gone, the next line builds a new one holding just T.Z. The expected
    // (0, 0, 4) shows that absent X and Y count as 0 and an absent scale as 1.
    src[1].removeMember("Transform");
    src[1]["Transform"]["T"]["Z"].putValue(4.0f);  // object form
    Skeleton s;
    ASSERT_TRUE(s->loadSource(src));
    EXPECT_EQ(s->getBindTransforms()[0].rotation, KyQuaternion(0, 0, 0, 1));
    EXPECT_EQ(s->getBindTransforms()[0].scale, KyVector3(1, 1, 1));
    EXPECT_EQ(s->getBindTransforms()[1].translation, KyVector3(0, 0, 4));
    EXPECT_EQ(s->getBindTransforms()[1].scale, KyVector3(1, 1, 1));
}

TEST(KySkeleton, BakedSkeletonDerivesTheSameBindPose) {
    // A quarter turn about Z in x, y, z, w order: sin 45° and cos 45° are both sqrt(0.5). Together
    // with the root's scale of 2 it keeps the root from being an identity transform, which would
    // hide mistakes in deriving the child's local pose.
    const KyQuaternion r{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
    Skeleton src;
    ASSERT_TRUE(src->loadSource(skeletonSource({{"Root", -1, xf({1, 0, 0}, r, {2, 2, 2})}, {"Tip", 0, xf({1, 2, 0})}})));
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    src->save(writer);
    Skeleton back;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(back->load(reader));
    ASSERT_EQ(back->getBoneCount(), 2);
    EXPECT_STREQ(back->getBoneName(1), "Tip");
    EXPECT_EQ(back->getParentIndices()[1], 0);
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back->getLocalBindPose()[i].translation[c], src->getLocalBindPose()[i].translation[c], 1e-4f);
    EXPECT_NEAR(back->getInverseBindMatrices()[0][3][1], src->getInverseBindMatrices()[0][3][1], 1e-4f);
    EXPECT_EQ(back->getBounds().max, src->getBounds().max);

    // The cuts fall within the first four bytes, partway through, and one byte before the end. The
    // zero bone count shows that nothing read before the data ran out is kept.
    for (int32_t cut : {3, 40, bytes.size() - 1}) {  // truncated data is refused
        Skeleton part;
        KyBinaryDataReader r2(bytes.data(), cut);
        EXPECT_FALSE(part->load(r2)) << cut;
        EXPECT_EQ(part->getBoneCount(), 0);
    }
}

TEST(KyAnimation, SourceFaultsFailTheClip) {
    const auto bones = twoBones();
    const std::vector<KyAnimationTransform> frame = {xf({}), xf({0, 0, 1})};
    Clip good;
    // Proves the shared bones and frames are good, so each refusal below comes from the one thing
    // that was altered.
    ASSERT_TRUE(good->loadSource(clipSource(bones, {frame, frame}), false));

    KyJsonContainer shortBlob = clipSource(bones, {frame, frame});
    // Only the second frame is cut, to 95 bytes, too few for its two bone transforms; checking the
    // first frame alone would miss it.
    shortBlob["Frames"][1].putValue(frame.data(), 95);
    KyJsonContainer noFrames = clipSource(bones, {});
    KyJsonContainer fewerBlobs = clipSource(bones, {frame});
    // The count now claims two frames while one blob is present.
    fewerBlobs["FrameCount"].putValue(2);
    KyJsonContainer missingParent = clipSource({{"a", -1, xf({})}, {"b", -2, xf({})}}, {frame});
    std::vector<Bone> many;
    // Each bone hangs from the one before it and the first gets parent -1, so the hierarchy itself
    // is valid and only the number of bones can fail the clip.
    for (int i = 0; i < 49; ++i) many.push_back({"b" + std::to_string(i), i - 1, xf({})});
    KyJsonContainer tooMany = clipSource(many, {std::vector<KyAnimationTransform>(49)});
    for (const KyJsonContainer* src : {&shortBlob, &noFrames, &fewerBlobs, &missingParent, &tooMany}) {
        Clip c;
        EXPECT_FALSE(c->loadSource(*src, false));
        EXPECT_EQ(c->getFrameCount(), 0);
    }
}

TEST(KyAnimation, SamplesFramesAndBakesRoundTrip) {
    // Frame 0: bind pose; frame 1: root +1 X, tip scale 2.
    const auto bones = twoBones();
    Clip clip;
    ASSERT_TRUE(clip->loadSource(clipSource(bones, {{xf({}), xf({0, 0, 1})}, {xf({1, 0, 0}), xf({1, 0, 1}, {}, {2, 2, 2})}}), false));
    // The end time is that of the last frame, one interval for two frames. The length adds the
    // interval that blends the last frame back into the first, hence two.
    EXPECT_FLOAT_EQ(clip->getEndTime(), 0.033333335f);
    EXPECT_FLOAT_EQ(clip->getLength(), 2 * 0.033333335f);
    EXPECT_EQ(clip->getBounds().max, KyVector3(0, 0, 1));  // relative to the root in every frame

    KyAnimationTransform pose[2];
    clip->sample(0.05f, pose);  // x = 1.5: frames 1 and 0 half and half
    // Root X is 1 in frame 1 and 0 in frame 0, giving 0.5. The tip's scale blends the same way: (2
    // + 1) / 2 = 1.5.
    EXPECT_NEAR(pose[0].translation.x, 0.5f, 1e-5f);
    EXPECT_NEAR(pose[1].translation.z, 1.0f, 1e-5f);  // parent-relative
    EXPECT_NEAR(pose[1].scale.x, 1.5f, 1e-5f);

    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    clip->save(writer);
    // Two frames of two bones at 32 bytes a key make 128 of the 169 bytes.
    EXPECT_EQ(bytes.size(), 8 + 2 * 2 * 32 + 32 + 1);
    Clip back;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(back->load(reader));
    EXPECT_EQ(back->getFrameCount(), 2);
    EXPECT_FLOAT_EQ(back->getLength(), clip->getLength());
    back->sample(0.05f, pose);
    EXPECT_NEAR(pose[0].translation.x, 0.5f, 1e-5f);

    Clip truncated;
    KyBinaryDataReader cut(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(truncated->load(cut));
}

TEST(KyAnimation, AdditiveClipOnItsBindPoseHoldsIdentityKeys) {
    // A quarter turn about Y. The bind pose is deliberately far from identity, so identity keys
    // can only come from taking the bind pose out of each frame.
    const KyQuaternion r{0, std::sqrt(0.5f), 0, std::sqrt(0.5f)};
    const std::vector<Bone> bones = {{"Root", -1, xf({1, 2, 3}, r, {2, 2, 2})}, {"Tip", 0, xf({1, 2, 5}, r, {3, 3, 3})}};
    const std::vector<KyAnimationTransform> bind = {bones[0].bind, bones[1].bind};
    Clip clip;
    ASSERT_TRUE(clip->loadSource(clipSource(bones, {bind, bind, bind}), true));
    EXPECT_TRUE(clip->isAdditive());
    // Three frames of two bones give six keys.
    for (int i = 0; i < 6; ++i) {
        const KyAnimationTransform& k = clip->getKeys()[i];
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(k.translation[c], 0.0f, 1e-5f) << i;
            EXPECT_NEAR(k.scale[c], 1.0f, 1e-5f) << i;
        }
        // Checking w is enough: in a unit quaternion, w near 1 leaves x, y and z near 0.
        EXPECT_NEAR(k.rotation.w, 1.0f, 1e-5f) << i;
    }
}
