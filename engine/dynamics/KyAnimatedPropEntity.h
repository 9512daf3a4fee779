#pragma once
// A prop with a skinned, animated model. Scripts play one main animation at
// a time ("PlayAnimation", cross-faded over its blend time from whatever
// played before) and any number of additive layers on top, each known by
// its id and faded in and out on its own ("AddAdditiveAnimation",
// "RemoveAdditiveAnimation"). The main animation reports its start, end and
// wrap through "OnAnimStart", "OnAnimDone" and "OnAnimLoop". The collision
// body (group 1, mask 0xFFFE) follows the entity, attached entities follow
// the model's bones, and motion entities can drive it (its body turns
// kinematic while they do). Ticks in "Anim" while post-loaded. Main thread.
#include "KyAnimationEventIF.h"
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

#include <cstdint>
#include <map>
#include <vector>

class Ky3dDrawAnimatedModelComponent;
class Ky3dLayoutComponent;
class KyAnimatedAttachComponent;
class KyAnimationControl;
class KyMotionComponent;
class KyRigidBodyComponent;
class KyScriptComponent;

class KyAnimatedPropEntity : public KyEntity, public KyAnimationEventIF, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyAnimatedPropEntity();
    ~KyAnimatedPropEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    // Neither tests the current state.
    virtual void show();
    virtual void hide();
    // One frame of `dt` seconds: the cross-fade, the additive fades, the
    // pose, and the attached entities.
    virtual void tick(float dt);

    void onAnimationEvent(uint32_t nameHash, const KyJsonContainer& data) override;

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity* motion) override;
    void onMotionDeactivate(KyEntity* motion) override;

    struct AdditiveLayer {
        float fadeRate;  // weight per second; 0 while steady
        KyAnimationControl* control;  // one reference held
    };
    const std::map<uint32_t, AdditiveLayer>& getAdditiveLayers() const { return m_additive; }
    bool isBlending() const { return m_blending; }
    float getBlendRate() const { return m_blendRate; }
    bool isShown() const { return m_shown; }

    Ky3dDrawAnimatedModelComponent* getModel() const { return m_model; }
    KyScriptComponent* getScript() const { return m_script; }
    KyAnimatedAttachComponent* getAttach() const { return m_attach; }
    KyMotionComponent* getMotion() const { return m_motion; }
    KyRigidBodyComponent* getRigidBody() const { return m_rigidBody; }

    bool initiallyVisible = true;

protected:
    // Handed to the body as 16-bit values by post-load.
    int32_t m_collisionGroup = 1;
    int32_t m_collisionMask = -2;

private:
    KyRetVal onPlayAnimation(const KyParams& params);
    KyRetVal onAddAdditiveAnimation(const KyParams& params);
    KyRetVal onRemoveAdditiveAnimation(const KyParams& params);
    void onTransformChanged();
    KyMatrix drawMatrix() const;
    void clearAdditiveLayers();

    bool m_shown = false;
    bool m_blending = false;
    float m_blendRate = 0.0f;
    std::map<uint32_t, AdditiveLayer> m_additive;
    // Events of the skeleton's advance, fired once it is done: a handler
    // that plays or removes animations must not change the control list
    // the skeleton is walking.
    bool m_advancing = false;
    std::vector<uint32_t> m_pendingEvents;

    Ky3dDrawAnimatedModelComponent* m_model;
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    KyAnimatedAttachComponent* m_attach;
    KyMotionComponent* m_motion;
    KyRigidBodyComponent* m_rigidBody;
};
