#pragma once
// A static model on a simulated rigid body of "Mass" kilograms, its centre
// of mass at "Center of Mass" in the entity's frame. The physics step moves
// the body; the new pose reaches the entity through the body's motion state,
// which the dynamics service synchronises in "DynamicsSync" on the main
// thread, never on the physics worker while "Build" reads the transform.
// Collision group 2; it meets static props only with "Collide With Static
// Props". Attached entities follow it. Main thread only.
#include "KyEntity.h"
#include "KyVector3.h"

#include <LinearMath/btMotionState.h>

class Ky3dDrawStaticModelComponent;
class Ky3dLayoutComponent;
class KyOffsetAttachComponent;
class KyRigidBodyComponent;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;

class KyDynamicPropEntity : public KyEntity, public btMotionState {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyDynamicPropEntity();
    ~KyDynamicPropEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    // Each does nothing when the prop already is in the state asked for.
    virtual void show();
    virtual void hide();
    virtual void drawLayout(const Ky3dLayoutDrawParams& params);
    // "Build": the model takes the current transform.
    virtual void tickBuild(float step);

    // The body's pose: it sits at the centre of mass.
    void getWorldTransform(btTransform& worldTrans) const override;
    // The step's new pose, handed over in "DynamicsSync".
    void setWorldTransform(const btTransform& worldTrans) override;

    bool isShown() const { return m_shown; }
    Ky3dDrawStaticModelComponent* getModel() const { return m_model; }
    KyRigidBodyComponent* getRigidBody() const { return m_rigidBody; }
    KyScriptComponent* getScript() const { return m_script; }
    KyOffsetAttachComponent* getAttach() const { return m_attach; }

    bool initiallyVisible = true;
    float mass = 100.0f;
    KyVector3 centerOfMass;
    bool collideWithStaticProps = true;

private:
    void onTransformChanged();

    bool m_shown = false;
    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    KyOffsetAttachComponent* m_attach;
    Ky3dDrawStaticModelComponent* m_model;
    KyRigidBodyComponent* m_rigidBody;
};
