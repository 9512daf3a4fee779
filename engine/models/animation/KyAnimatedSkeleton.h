#pragma once
// The live pose of one skeleton: the controls playing on it, advanced and
// blended each frame into a parent-relative local pose and a box relative to
// the root bone. Blended controls are averaged by weight (the bind pose when
// none has weight); additive controls are then applied on top in order.
// build allocates nothing. Main thread only.
#include "KyAabb.h"
#include "KyAnimationTransform.h"
#include "KyArray.h"
#include "KyRefObj.h"

class KyAnimationControl;
class KySkeleton;

class KyAnimatedSkeleton : public KyRefObj {
public:
    explicit KyAnimatedSkeleton(KySkeleton* skeleton);
    ~KyAnimatedSkeleton() override;

    // Adds a reference; the list (blended or additive) is fixed by the clip now.
    void addAnimationControl(KyAnimationControl* control);
    // Removes the first occurrence from each list and drops one reference.
    void removeAnimationControl(KyAnimationControl* control);
    void removeBlendedAnimationControls();
    void clearAnimationControls();
    void advance(float dt);
    void build();

    KySkeleton* skeleton;
    KyArray<KyAnimationControl*> controls;
    KyArray<KyAnimationControl*> blendedControls;
    KyArray<KyAnimationControl*> additiveControls;
    KyArray<KyAnimationTransform> localPose;
    KyAabb bounds;
};
