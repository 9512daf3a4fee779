#pragma once
// One clip being played: play time, speed, looping mode and blend weight,
// with an optional listener told of "AnimDone" and "AnimLoop". A control made
// from an asset name that does not exist (or whose clip did not load) is
// inert: its time stays 0, it sends nothing and nothing samples it.
#include "KyRefObj.h"

class KyAnimation;
class KyAnimationAsset;
class KyAnimationEventIF;

class KyAnimationControl : public KyRefObj {
public:
    // Creates the named "KyAnimationAsset" through the asset factory.
    explicit KyAnimationControl(const char* assetName);
    explicit KyAnimationControl(KyAnimation* animation);
    ~KyAnimationControl() override;

    // Moves the time by dt x timeFactor, wrapping (looping) or clamping it,
    // then tells the listener of an end or a wrap.
    void advance(float dt);
    void setLocalTime(float t);
    void setLooping(bool looping);

    KyAnimationAsset* asset = nullptr;
    KyAnimation* animation = nullptr;
    bool looping = true;
    float timeFactor = 1.0f;
    float localTime = 0.0f;
    float weight = 1.0f;
    KyAnimationEventIF* eventListener = nullptr;  // not owned
};
