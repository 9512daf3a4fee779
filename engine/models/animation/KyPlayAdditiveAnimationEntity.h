#pragma once
// Adds an additive animation layer on "Start" ("AddAdditiveAnimation") and
// removes it on "Stop" ("RemoveAdditiveAnimation"), naming the layer by this
// entity's long-name hash so that several such entities can drive one
// animated entity independently. A repeated "Start" or "Stop" does nothing;
// a layer still active at pre-release is removed. Main thread only.
#include "KyScriptEntity.h"

#include <string>

class KyAnimationAsset;
template <typename T>
class KyAssetProperty;

class KyPlayAdditiveAnimationEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyPlayAdditiveAnimationEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPreRelease() override { stop(); }

    bool isActive() const { return m_active; }

    std::string animationName;
    float blendInTime = 0.0f;
    float blendOutTime = 0.0f;
    float timeFactor = 1.0f;
    bool looping = true;

private:
    KyRetVal onStart(const KyParams& params);
    KyRetVal onStop(const KyParams& params);
    void stop();

    bool m_active = false;
    KyAssetProperty<KyAnimationAsset>* m_animation;  // owned by the property list
};
