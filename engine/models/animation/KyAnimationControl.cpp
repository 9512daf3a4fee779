/*
 * Plays one clip by moving a time value and reporting when it ends or wraps. Each constructor
 * takes a reference to the clip, and advance does the range handling for both setters. Events are
 * worked out by comparing the time before and after the step.
 */
#include "KyAnimationControl.h"

#include "KyAnimation.h"
#include "KyAnimationAsset.h"
#include "KyAnimationEventIF.h"
#include "KyAssetFactory.h"
#include "KyJsonContainer.h"

#include <cmath>

KyAnimationControl::KyAnimationControl(const char* assetName) {
    // Without a factory or asset the clip stays null, and advance returns at once.
    if (KyAssetFactory* factory = KyAssetFactory::instance()) asset = factory->createAsset<KyAnimationAsset>(assetName);
    animation = asset ? asset->getAnimation() : nullptr;
    if (animation) animation->addRef();
}

KyAnimationControl::KyAnimationControl(KyAnimation* clip) : animation(clip) {
    if (animation) animation->addRef();
}

KyAnimationControl::~KyAnimationControl() {
    if (animation) animation->removeRef();
    if (asset) {
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(asset);
    }
}

void KyAnimationControl::advance(float dt) {
    if (!animation) return;
    const float length = animation->getLength();
    const float end = animation->getEndTime();
    const float old = localTime;
    localTime = old + dt * timeFactor;
    if (looping) {
        if (!(length > 0.0f)) {
            localTime = 0.0f;  // nothing to wrap: a clip without length stays at its start
        } else if (std::isfinite(localTime)) {
            // With a length of 1 s, 1.2 wraps to 0.2, and -0.1 stays negative here and becomes 0.9
            // below.
            localTime = std::fmod(localTime, length);
            if (localTime < 0.0f) localTime += length;
            // Adding the length to a tiny negative time can round up to the length itself, which
            // lies outside the range.
            if (localTime >= length) localTime -= length;
        } else {
            localTime = 0.0f;
        }
    } else {
        // Stops at the last key, not at the length, so sampling does not blend back towards the
        // first frame.
        localTime = std::fmax(std::fmin(end, localTime), 0.0f);
    }
    // An unchanged time sends nothing, so a clip resting at its end does not repeat its event.
    if (localTime == old || std::isnan(localTime) || std::isnan(old) || !eventListener) return;
    const KyJsonContainer& data = KyJsonContainer::null;
    if (dt > 0.0f) {
        if (localTime > old) {
            if (localTime == end) eventListener->onAnimationEvent(KyAnimationEventIF::kAnimDone, data);
        } else {
            eventListener->onAnimationEvent(KyAnimationEventIF::kAnimLoop, data);
        }
    } else if (dt < 0.0f) {
        if (localTime >= old) {
            eventListener->onAnimationEvent(KyAnimationEventIF::kAnimLoop, data);
        } else if (localTime == 0.0f) {
            eventListener->onAnimationEvent(KyAnimationEventIF::kAnimDone, data);
        }
    }
}

void KyAnimationControl::setLocalTime(float t) {
    localTime = t;
    // A zero step only brings the time into range; both event branches need a non-zero dt, so the
    // listener hears nothing.
    advance(0.0f);
}

void KyAnimationControl::setLooping(bool flag) {
    looping = flag;
    advance(0.0f);
}
