#pragma once
// A small glowing lantern riding the water: a static model with a cheap
// glow that takes the water height at its position whenever it was drawn
// since the last tick (one nobody sees keeps its height), and that
// shatters at the first touch of any responsive body or when an explosion
// reaches it. A boat that breaks it gets "GamePad Vibration" on its pad.
// It never pushes anything: its 1 m sphere is static, kinematic and without
// contact response, and only reports contacts (collision flags 7).
//
// The contact callback runs on the physics worker and only marks the
// break; "Decision" shatters the model, takes the body out of the world and
// plays the vibration on the main thread. The lantern does not come back.
#include "KyBuoyGlow.h"
#include "KyEntity.h"
#include "KyPropBreakState.h"
#include "KyRigidBodyContactCallback.h"
#include "KyVector3.h"

#include <memory>
#include <string>

class Ky3dDrawBreakableModelComponent;
class Ky3dDrawStaticModelComponent;
class Ky3dLayoutComponent;
class KyRigidBody;
class btSphereShape;
struct KyGfxDrawParams;

class KyFloatingLanternEntity : public KyEntity, public KyRigidBodyContactCallback {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr float kBodyRadius = 1.0f;
    // Static, kinematic, no contact response.
    static constexpr int kBodyCollisionFlags = 7;

    KyFloatingLanternEntity();
    ~KyFloatingLanternEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;
    void tickDecision(float dt);
    // Physics worker: true while whole for partners without contact
    // response; any other partner breaks it.
    bool onContact(KyContactInfo& info) override;
    // The model, then the glow; marks the lantern as drawn.
    void draw(const KyGfxDrawParams& params);

    KyRigidBody* getBody() const { return m_body.get(); }
    bool isInWorld() const { return m_inWorld; }
    bool wasDrawn() const { return m_drawn; }
    const KyPropBreakState& getBreakState() const { return m_break; }
    Ky3dDrawStaticModelComponent* getModel() const { return m_model; }
    Ky3dDrawBreakableModelComponent* getBreakable() const { return m_breakable; }

    float collisionRadius = 1.0f;
    KyVector3 collisionOffset;
    float gamePadVibration = 0.3f;
    std::string pfxName;
    KyVector3 pfxOffset;
    std::string sfxName;
    KyBuoyGlow glow;

private:
    void place();
    void addBody();
    void removeBody();

    Ky3dLayoutComponent* m_layout;
    Ky3dDrawStaticModelComponent* m_model;
    Ky3dDrawBreakableModelComponent* m_breakable;
    std::unique_ptr<btSphereShape> m_shape;
    std::unique_ptr<KyRigidBody> m_body;
    KyPropBreakState m_break;
    bool m_inWorld = false;
    bool m_drawn = false;  // set where the scene is drawn, read in "Decision"
};
