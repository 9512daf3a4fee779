#pragma once
// A placed piece of scenery: a static model (its "StaticModel" component)
// on a static collision body (its "RigidBody" component). The body exists
// from post-load to pre-release; "Show" and "Hide" switch both the drawing
// and the body's membership of the physics world. Motion entities can move
// the prop (its body turns kinematic while they do) and it carries attached
// entities with it. Main thread only.
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

class Ky3dDrawStaticModelComponent;
class Ky3dLayoutComponent;
class KyMotionComponent;
class KyOffsetAttachComponent;
class KyRigidBodyComponent;
class KyScriptComponent;

class KyPropEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyPropEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity* motion) override;
    void onMotionDeactivate(KyEntity* motion) override;

    void show();
    // Also called by derived props when they break.
    void hide();

    Ky3dDrawStaticModelComponent* getModel() const { return m_model; }
    KyRigidBodyComponent* getRigidBody() const { return m_rigidBody; }
    KyScriptComponent* getScript() const { return m_script; }

    bool initiallyVisible = true;

    // The world matrix with the world scale applied first (what every prop
    // hands its draw component).
    static KyMatrix drawMatrix(const KyMatrix& world, const KyVector3& scale);

private:
    void onTransformChanged();

    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
    KyOffsetAttachComponent* m_attach;
    Ky3dDrawStaticModelComponent* m_model;
    KyRigidBodyComponent* m_rigidBody;
};
