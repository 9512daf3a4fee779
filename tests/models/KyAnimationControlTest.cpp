/*
 * Plays small clips built in memory and checks first the clock of a control, then the poses a
 * skeleton blends from several controls. makeClip and makeSkeleton load the fixtures' sources; a
 * test wraps each clip in a KyAnimationControl, adds the controls to a KyAnimatedSkeleton, calls
 * build and reads localPose. A changed time or weight shows in the pose after the next build.
 * Objects made with new are reference counted, so a test ends by dropping its own references with
 * removeRef.
 */
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"
#include "KyAnimationEventIF.h"
#include "KyAnimationFixtures.h"
#include "KySkeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kyanim;

namespace {
// Keeps the event names in the order they arrive, so a case can compare the whole list and catch
// an extra event as well as a missing one.
struct Recorder final : KyAnimationEventIF {
    void onAnimationEvent(uint32_t name, const KyJsonContainer& data) override {
        events.push_back(name);
        // The address is compared: playback events must pass the shared null container itself, not
        // another empty one.
        EXPECT_EQ(&data, &KyJsonContainer::null);
    }
    std::vector<uint32_t> events;
};

// A clip of `frames` frames over the two-bone skeleton whose root sits at
// (x0 + frame index, 0, 0) and whose tip has scale s.
KyAnimation* makeClip(int frames, float x0 = 0.0f, float s = 1.0f, bool additive = false) {
    std::vector<std::vector<KyAnimationTransform>> f;
    for (int i = 0; i < frames; ++i) {
        const float x = x0 + float(i);
        // These are model-space values, so the tip repeats the root's x and its local offset stays
        // (0, 0, 1). With x0 = 2, frame 1 has the root at (3, 0, 0) and the tip at (3, 0, 1).
        f.push_back({xf({x, 0, 0}), xf({x, 0, 1}, {}, {s, s, s})});
    }
    KyAnimation* clip = new KyAnimation();
    // EXPECT is used because ASSERT macros can't leave a function that returns a value. The caller
    // owns the returned reference.
    EXPECT_TRUE(clip->loadSource(clipSource(twoBones(), f), additive));
    return clip;
}

KySkeleton* makeSkeleton(const std::vector<Bone>& bones) {
    KySkeleton* s = new KySkeleton();
    EXPECT_TRUE(s->loadSource(skeletonSource(bones)));
    return s;
}
}  // namespace

TEST(KyAnimationControl, AdvanceWrapsClampsAndReports) {
    // Non-looping playback stops at the last frame, 29 steps or about 0.9667 s. A looping clip
    // wraps after 30 steps, 1.0 s, so 0.9 + 0.25 = 1.15 becomes 0.15 and 0.1 - 0.25 = -0.15
    // becomes 0.85.
    const float end = 29 * 0.033333335f;
    struct Case {
        const char* what;
        bool looping;
        float start, dt, timeFactor, expected;
        std::vector<uint32_t> events;
    } cases[] = {
        {"loop forward", true, 0.9f, 0.25f, 1.0f, 0.15f, {KyAnimationEventIF::kAnimLoop}},
        {"loop backward", true, 0.1f, -0.25f, 1.0f, 0.85f, {KyAnimationEventIF::kAnimLoop}},
        {"loop inside", true, 0.2f, 0.25f, 1.0f, 0.45f, {}},
        {"clamp at end", false, 0.95f, 0.1f, 1.0f, end, {KyAnimationEventIF::kAnimDone}},
        {"clamp at start", false, 0.5f, -1.0f, 1.0f, 0.0f, {KyAnimationEventIF::kAnimDone}},
        {"time factor 0", true, 0.5f, 0.75f, 0.0f, 0.5f, {}},
        {"time factor 2", false, 0.5f, 0.1f, 2.0f, 0.7f, {}},
    };
    KyAnimation* clip = makeClip(30);
    for (const Case& c : cases) {
        KyAnimationControl* control = new KyAnimationControl(clip);
        Recorder rec;
        control->setLooping(c.looping);
        control->setLocalTime(c.start);
        control->timeFactor = c.timeFactor;
        // Attached after the start time is set, so rec holds just what advance sends.
        control->eventListener = &rec;
        control->advance(c.dt);
        EXPECT_NEAR(control->localTime, c.expected, 1e-5f) << c.what;
        EXPECT_EQ(rec.events, c.events) << c.what;
        if (!c.looping && !c.events.empty()) {  // a clamped clip at its end stays and sends nothing more
            rec.events.clear();
            const float t = control->localTime;
            control->advance(c.dt);
            EXPECT_EQ(control->localTime, t) << c.what;
            EXPECT_TRUE(rec.events.empty()) << c.what;
        }
        control->removeRef();
    }

    KyAnimationControl* control = new KyAnimationControl(clip);
    Recorder rec;
    control->eventListener = &rec;
    control->setLocalTime(2.5f);
    // Without a setLooping call the control loops, so 2.5 wraps to 0.5 instead of stopping at
    // 0.9667. Setting the time reports no loop event, even across the wrap.
    EXPECT_NEAR(control->localTime, 0.5f, 1e-5f);
    EXPECT_TRUE(rec.events.empty());
    control->removeRef();
    clip->removeRef();
}

TEST(KyAnimationControl, ClipWithoutLengthAndUnknownAssetAreInert) {
    KyAnimation* empty = new KyAnimation();  // 0 frames: length 0
    KyAnimationControl* looping = new KyAnimationControl(empty);
    Recorder rec;
    looping->eventListener = &rec;
    // With length 0 there is no period to wrap by, so steps forward, backward and of zero must
    // leave the time at exactly 0.
    for (float dt : {0.5f, -0.5f, 0.0f}) looping->advance(dt);
    EXPECT_EQ(looping->localTime, 0.0f);
    EXPECT_TRUE(rec.events.empty());

    KyAnimationControl* unknown = new KyAnimationControl("NoSuchClip");  // no asset factory either
    EXPECT_EQ(unknown->animation, nullptr);
    unknown->eventListener = &rec;
    unknown->advance(1.0f);
    EXPECT_EQ(unknown->localTime, 0.0f);

    KySkeleton* skeleton = makeSkeleton(twoBones());
    KyAnimatedSkeleton* animated = new KyAnimatedSkeleton(skeleton);
    animated->addAnimationControl(unknown);
    animated->addAnimationControl(looping);
    animated->advance(0.3f);
    animated->build();  // nothing sampled: the bind pose
    EXPECT_EQ(animated->localPose[1].translation, KyVector3(0, 0, 1));
    EXPECT_TRUE(rec.events.empty());
    unknown->removeRef();
    looping->removeRef();
    animated->removeRef();
    skeleton->removeRef();
    empty->removeRef();
}

TEST(KyAnimatedSkeleton, BlendsWeightsAndAppliesAdditiveOnTop) {
    KySkeleton* skeleton = makeSkeleton(twoBones());
    KyAnimation* a = makeClip(2, 0.0f, 1.0f);
    KyAnimation* b = makeClip(2, 2.0f, 3.0f);
    KyAnimation* add = makeClip(2, 0.0f, 1.0f, true);  // frame 0 = bind pose: identity
    KyAnimatedSkeleton* animated = new KyAnimatedSkeleton(skeleton);
    EXPECT_EQ(animated->bounds.max, KyVector3(0, 0, 0));  // the zero box until built

    KyAnimationControl* ca = new KyAnimationControl(a);
    KyAnimationControl* cb = new KyAnimationControl(b);
    KyAnimationControl* cadd = new KyAnimationControl(add);
    // The weights add up to 0.5, so build must divide by their sum: root x is (0.25 * 0 + 0.25 *
    // 2) / 0.5 = 1 and tip scale is (0.25 * 1 + 0.25 * 3) / 0.5 = 2.
    ca->weight = cb->weight = 0.25f;
    for (KyAnimationControl* c : {ca, cb, cadd}) animated->addAnimationControl(c);
    EXPECT_EQ(animated->blendedControls.size(), 2);
    ASSERT_EQ(animated->additiveControls.size(), 1);

    animated->build();  // all at time 0: the averages of the two samples
    EXPECT_NEAR(animated->localPose[0].translation.x, 1.0f, 1e-5f);
    EXPECT_NEAR(animated->localPose[1].scale.x, 2.0f, 1e-5f);
    EXPECT_NEAR(animated->localPose[0].rotation.w, 1.0f, 1e-5f);

    // No blended weight: the bind pose and the skeleton's bounds, additive still applied.
    ca->weight = cb->weight = 0.0f;
    cadd->setLocalTime(0.033333335f);  // frame 1: root +1 X
    animated->build();
    // Bind position 0 plus the additive offset 1; the blended clips add nothing now.
    EXPECT_NEAR(animated->localPose[0].translation.x, 1.0f, 1e-5f);
    EXPECT_EQ(animated->localPose[1].translation, KyVector3(0, 0, 1));
    EXPECT_EQ(animated->bounds.min, skeleton->getBounds().min);
    EXPECT_EQ(animated->bounds.max, skeleton->getBounds().max);
    cadd->weight = 0.0f;
    animated->build();
    EXPECT_EQ(animated->localPose[0].translation, KyVector3(0, 0, 0));

    animated->addAnimationControl(ca);  // twice: removal takes one occurrence and one reference
    // One reference held by the test and one for each of the two adds.
    EXPECT_EQ(ca->refCount, 3);
    animated->removeAnimationControl(ca);
    EXPECT_EQ(ca->refCount, 2);
    // Four entries, as ca was in twice, less the one removed.
    EXPECT_EQ(animated->controls.size(), 3);
    animated->removeBlendedAnimationControls();
    EXPECT_EQ(animated->controls.size(), 1);
    EXPECT_EQ(animated->controls[0], cadd);
    EXPECT_EQ(ca->refCount, 1);

    for (KyAnimationControl* c : {ca, cb, cadd}) c->removeRef();
    animated->removeRef();
    for (KyAnimation* c : {a, b, add}) c->removeRef();
    skeleton->removeRef();
}

TEST(KyAnimatedSkeleton, MoreBonesThanTheSampleBufferAreNeverOverrun) {
    std::vector<Bone> bones;
    // One long chain with bind transforms in model space: bone 59 at z 59 under bone 58 at z 58
    // has a local z of 1.
    for (int i = 0; i < 60; ++i) bones.push_back({"b" + std::to_string(i), i - 1, xf({0, 0, float(i)})});
    KySkeleton* skeleton = makeSkeleton(bones);
    KyAnimation* clip = makeClip(2);
    KyAnimatedSkeleton* animated = new KyAnimatedSkeleton(skeleton);
    KyAnimationControl* control = new KyAnimationControl(clip);
    animated->addAnimationControl(control);
    animated->build();
    EXPECT_EQ(animated->localPose.size(), 60);
    EXPECT_NEAR(animated->localPose[1].translation.z, 1.0f, 1e-5f);
    EXPECT_NEAR(animated->localPose[59].translation.z, 1.0f, 1e-5f);  // beyond the clip: bind pose
    EXPECT_NEAR(animated->localPose[59].scale.y, 1.0f, 1e-5f);
    control->removeRef();
    animated->removeRef();
    clip->removeRef();
    skeleton->removeRef();
}
