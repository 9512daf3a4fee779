#pragma once
// Asks an animated entity to play an animation: each "Trigger" fires
// "PlayAnimation" with the asset, "Start Time", "Blend Time", "Time Factor"
// and "Looping", unless it is a "One Shot" that already fired (the shot is
// used up even when no asset is loaded). Keeps no animation state. Main
// thread only.
#include "KyScriptEntity.h"

#include <string>

class KyAnimationAsset;
template <typename T>
class KyAssetProperty;

class KyPlayAnimationEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyPlayAnimationEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onReset() override { fired = false; }

    KyAnimationAsset* getAnimationAsset() const;

    std::string animationName;
    float startTime = 0.0f;
    float blendTime = 0.0f;
    float timeFactor = 1.0f;
    bool looping = true;
    bool oneShot = false;
    bool fired = false;

private:
    KyRetVal onTrigger(const KyParams& params);

    KyAssetProperty<KyAnimationAsset>* m_animation;  // owned by the property list
};
