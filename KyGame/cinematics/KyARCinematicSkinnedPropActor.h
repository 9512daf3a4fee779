#pragma once
// "Prop Skinned" of an AR cinematic: an animated model drawn like the AR
// prop, posed by its own skeleton, which is built when the model has one
// (nothing is drawn without). The pose is blended only when the prop is
// drawn, so its animations advance only while it is seen. Animation tracks
// add and remove controls with "AddAnimationControl" and
// "RemoveAnimationControl" (one pointer argument); attach tracks find its
// bones by name.
#include "KyAnimatedModelInstance.h"
#include "KyColor.h"
#include "KyTimelineTransformLayer.h"

#include <string>

class KyAnimatedSkeleton;
struct KyGfxDrawParams;

class KyARCinematicSkinnedPropActor : public KyTimelineTransformLayer {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyARCinematicSkinnedPropActor(); }
    KyARCinematicSkinnedPropActor();
    ~KyARCinematicSkinnedPropActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoad(const KyFastContainer& data) override;
    int32_t findBone(const char* name) const override;
    KyMatrix getBoneTransform(int32_t index) const override;

    void drawAR(const KyGfxDrawParams& params, float alpha);
    KyAnimatedSkeleton* getSkeleton() const { return m_skeleton; }

    bool visible = true;
    std::string model;
    KyColor color{255, 255, 255, 255};

private:
    KyAnimatedModelInstance m_instance;
    KyAnimatedSkeleton* m_skeleton = nullptr;  // one reference
};
