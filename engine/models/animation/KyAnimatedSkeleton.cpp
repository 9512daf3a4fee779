/*
 * Keeps the controls playing on one skeleton and turns them into a single parent-relative pose.
 * The list of all controls holds the references, while the blended and additive lists borrow the
 * same pointers and decide how build treats each one. Per frame, advance moves the play times and
 * build then samples the clips at those times, so build must follow advance for the pose to show
 * them. Until the first build the pose is the bind pose and the box is the zero box.
 */
#include "KyAnimatedSkeleton.h"

#include "KyAnimation.h"
#include "KyAnimationControl.h"
#include "KyAnimationUtil.h"
#include "KySkeleton.h"

#include <algorithm>
#include <cstring>

namespace {
// Closes the gap by shifting the later entries down, which keeps their order; additive controls
// need this because each works on the result of the one before.
bool removeFirst(KyArray<KyAnimationControl*>& list, KyAnimationControl* control) {
    for (int32_t i = 0; i < list.size(); ++i) {
        if (list[i] != control) continue;
        for (int32_t j = i + 1; j < list.size(); ++j) list[j - 1] = list[j];
        list.resize(list.size() - 1);
        return true;
    }
    return false;
}

// The number of bones a control's clip can give this pose: 0 when it has no
// clip or more bones than the sample buffer holds.
int32_t sampledBones(const KyAnimationControl* control, int32_t poseBones) {
    const KyAnimation* clip = control->animation;
    if (!clip || clip->getFrameCount() < 1 || clip->getBoneCount() > KyAnimation::kMaxBones) return 0;
    // A 20-bone clip on a 30-bone pose gives 20, a 40-bone clip gives 30. Sampling still writes
    // all 40, so the limit above tests the clip's own count.
    return std::min(poseBones, clip->getBoneCount());
}
}  // namespace

KyAnimatedSkeleton::KyAnimatedSkeleton(KySkeleton* skel) : skeleton(skel), bounds(KyAnimationUtil::zeroBox()) {
    skeleton->addRef();
    controls.reserve(8);
    blendedControls.reserve(8);
    additiveControls.reserve(8);
    const int32_t n = skeleton->getBoneCount();
    // Sized once here; build takes its bone count from this array.
    localPose.resize(n);
    if (n) std::memcpy(static_cast<void*>(localPose.data()), skeleton->getLocalBindPose(), sizeof(KyAnimationTransform) * size_t(n));
}

KyAnimatedSkeleton::~KyAnimatedSkeleton() {
    clearAnimationControls();
    skeleton->removeRef();
}

void KyAnimatedSkeleton::addAnimationControl(KyAnimationControl* control) {
    control->addRef();
    controls.push_back(control);
    // A control without a clip lands in the blended list, where build passes over it.
    if (control->animation && control->animation->isAdditive())
        additiveControls.push_back(control);
    else
        blendedControls.push_back(control);
}

void KyAnimatedSkeleton::removeAnimationControl(KyAnimationControl* control) {
    removeFirst(blendedControls, control);
    removeFirst(additiveControls, control);
    // Dropped last, since this may be the reference that keeps the control alive, and only if the
    // control was listed, so an unknown one keeps its count.
    if (removeFirst(controls, control)) control->removeRef();
}

void KyAnimatedSkeleton::removeBlendedAnimationControls() {
    while (!blendedControls.empty()) {
        // The head is taken anew each round because removal shifts the list; the pointer leaves
        // both lists before its reference goes.
        KyAnimationControl* control = blendedControls[0];
        removeFirst(blendedControls, control);
        removeFirst(controls, control);
        control->removeRef();
    }
}

void KyAnimatedSkeleton::clearAnimationControls() {
    for (KyAnimationControl* control : controls) control->removeRef();
    controls.clear();
    blendedControls.clear();
    additiveControls.clear();
}

void KyAnimatedSkeleton::advance(float dt) {
    for (KyAnimationControl* control : controls) control->advance(dt);
}

void KyAnimatedSkeleton::build() {
    using KyAnimationUtil::kEpsilon;
    const int32_t n = localPose.size();
    KyAnimationTransform sample[KyAnimation::kMaxBones];
    float sum = 0.0f;
    // Controls without a clip to sample are inert and do not dilute the others.
    for (const KyAnimationControl* control : blendedControls)
        if (sampledBones(control, n) > 0) sum += control->weight;
    // Weights 1 and 3 give a sum of 4, so the clips count for a quarter and three quarters of the
    // pose.
    if (sum > kEpsilon) {
        // Everything starts from zero, scale included, because accumulateBlend only adds.
        std::memset(static_cast<void*>(localPose.data()), 0, sizeof(KyAnimationTransform) * size_t(n));
        bounds = KyAabb();
        for (const KyAnimationControl* control : blendedControls) {
            const int32_t m = sampledBones(control, n);
            // Written as a negation so that a NaN weight is skipped too.
            if (!(control->weight > kEpsilon) || m == 0) continue;
            control->animation->sample(control->localTime, sample);
            KyAnimationUtil::accumulateBlend(m, sample, control->weight, localPose.data());
            // Bones the clip does not hold take the bind pose's share.
            KyAnimationUtil::accumulateBlend(n - m, skeleton->getLocalBindPose() + m, control->weight,
                                             localPose.data() + m);
            bounds.add(control->animation->getBounds());
        }
        const float inv = 1.0f / sum;
        for (KyAnimationTransform& t : localPose) {
            t.translation *= inv;
            t.scale *= inv;
            // Needs no division by the sum, as normalizing removes the length anyway.
            t.rotation = KyAnimationUtil::normalize(t.rotation);
        }
    } else {
        if (n) std::memcpy(static_cast<void*>(localPose.data()), skeleton->getLocalBindPose(), sizeof(KyAnimationTransform) * size_t(n));
        bounds = skeleton->getBounds();
    }
    // Additive weights are not divided by a sum: each control applies its full weight to the pose
    // left so far, even when that is the bind pose.
    for (const KyAnimationControl* control : additiveControls) {
        const int32_t m = sampledBones(control, n);
        if (!(control->weight > kEpsilon) || m == 0) continue;
        control->animation->sample(control->localTime, sample);
        KyAnimationUtil::additiveBlend(m, sample, control->weight, localPose.data());
        bounds.add(control->animation->getBounds());
    }
}
