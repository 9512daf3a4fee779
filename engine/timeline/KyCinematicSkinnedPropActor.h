#pragma once
// An animated model that exists only while a cinematic plays, posed every
// "Anim" tick from the animation controls its layer's animation tracks add
// ("AddAnimationControl" and "RemoveAnimationControl", a pointer
// parameter each), blended by their weights. It shows and hides as the
// static prop does, with the same draw-distance rule and collision body,
// and answers bone queries for attach tracks from its current pose.
#include "KyAnimatedModelInstance.h"
#include "KyCinematicActor.h"
#include "KyCinematicRigidBody.h"
#include "KyColor.h"

#include <memory>
#include <string>

class Ky3dDrawComponent;
class KyAnimatedSkeleton;
class KyAnimationControl;

class KyCinematicSkinnedPropActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicSkinnedPropActor(); }

    KyCinematicSkinnedPropActor();
    ~KyCinematicSkinnedPropActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoad(const KyFastContainer& data) override;
    void onStart() override;
    void onStop() override;
    void onAdvance(float time) override;
    int32_t findBone(const char* name) const override;
    KyMatrix getBoneTransform(int32_t index) const override;

    // The "Anim" tick.
    void tickAnim(float dt);

    const Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    KyCinematicRigidBody& getRigidBody() { return m_body; }
    const KyCinematicRigidBody& getRigidBody() const { return m_body; }
    KyAnimatedSkeleton* getSkeleton() const { return m_skeleton; }
    const KyAnimatedModelInstance& getModel() const { return m_model; }
    const KyMatrix& getWorld() const { return m_world; }
    bool isVisible() const { return m_visible; }

    std::string modelName;
    bool initiallyVisible = true;
    bool drawShadow = true;
    float drawDistance = 3.4028235e38f;
    KyColor color{255, 255, 255, 255};

private:
    void show();
    void hide();
    void addControl(KyAnimationControl* control);
    void removeControl(KyAnimationControl* control);
    void releaseSkeleton();
    float eyeDistance(const KyVector3& eye) const;

    KyAnimatedModelInstance m_model;
    KyAnimatedSkeleton* m_skeleton = nullptr;  // one reference
    std::unique_ptr<Ky3dDrawComponent> m_draw;
    KyMatrix m_world;
    bool m_visible = false;
    bool m_ticking = false;
    KyCinematicRigidBody m_body;
};
