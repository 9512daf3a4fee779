#pragma once
// A static model that exists only while a cinematic plays: shown at start
// ("Initially Visible") or on "Show", hidden on "Hide" and at stop, with an
// optional second model for the water reflection and an optional collision
// body that is in the physics world exactly while the prop is shown. It is
// not drawn at or beyond "Draw Distance" from the eye (measured to the
// centre of its bounds). With "Draw Shadow" it also casts a shadow.
#include "KyCinematicActor.h"
#include "KyCinematicRigidBody.h"
#include "KyColor.h"
#include "KyStaticModelInstance.h"

#include <memory>
#include <string>

class Ky3dDrawComponent;
struct KyGfxDrawParams;

class KyCinematicPropActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicPropActor(); }
    // Static props: collision flags static and kinematic, group 1, every
    // group but 1 in the mask.
    static constexpr int kCollisionFlags = 3;
    static constexpr uint16_t kCollisionGroup = 1;
    static constexpr uint16_t kCollisionMask = 0xFFFE;

    KyCinematicPropActor();
    ~KyCinematicPropActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoad(const KyFastContainer& data) override;
    void onStart() override;
    void onStop() override;
    void onAdvance(float time) override;
    void drawLayout(const Ky3dLayoutDrawParams& params) override;

    // The draw callback; public for the distance tests.
    void draw(const KyGfxDrawParams& params);
    // The instance the last draw call drew (null when it drew nothing).
    const KyStaticModelInstance* getLastDrawn() const { return m_lastDrawn; }

    const Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    KyCinematicRigidBody& getRigidBody() { return m_body; }
    const KyCinematicRigidBody& getRigidBody() const { return m_body; }
    const KyStaticModelInstance& getModel() const { return m_model; }
    bool isVisible() const { return m_visible; }

    std::string modelName;
    std::string reflectionModelName;
    bool initiallyVisible = true;
    bool drawShadow = true;
    float drawDistance = 3.4028235e38f;
    KyColor color{255, 255, 255, 255};
    float rejectionScaleModifier = 1.0f;
    bool useLod1LowSpec = true;

private:
    void show();
    void hide();

    KyStaticModelInstance m_model;
    KyStaticModelInstance m_reflection;
    std::unique_ptr<Ky3dDrawComponent> m_draw;
    KyMatrix m_world;
    bool m_visible = false;
    KyCinematicRigidBody m_body;
    const KyStaticModelInstance* m_lastDrawn = nullptr;
};
