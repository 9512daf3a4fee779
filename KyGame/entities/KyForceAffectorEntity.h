#pragma once
// Base of the invisible regions that accelerate the boats and dynamic props
// inside them: activation, the region's ghost volume and the push's
// parameters. While active the region is a ghost in the physics world
// (group force affectors, mask boats and dynamic props) and the entity is a
// step callback, so its push runs on the physics thread once per sub-step.
// Activation, deactivation and moves run on the main thread and reach the
// world through the physics service, which first waits for the step.
#include "KyDynamicsStepCallback.h"
#include "KyEntity.h"
#include "KyGhostVolume.h"
#include "KyMatrix.h"

struct Ky3dLayoutDrawParams;
class Ky3dLayoutComponent;
class KyScriptComponent;

class KyForceAffectorEntity : public KyEntity, public KyDynamicsStepCallback {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint16_t kGroup = 32;  // force affectors
    static constexpr uint16_t kMask = 18;   // boats and dynamic props

    KyForceAffectorEntity();
    ~KyForceAffectorEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Activates when "Initially Active".
    void onPostLoad() override;
    void onPreRelease() override;

    // Layout view drawing and the unit box's matrix (world matrix with the
    // world scale applied).
    virtual void drawLayout(const Ky3dLayoutDrawParams& params) = 0;
    virtual KyMatrix getShapeMatrix() const = 0;

    // Nothing when already so.
    void activate();
    void deactivate();
    bool isActive() const { return m_volume.isInWorld(); }
    const KyGhostVolume& getVolume() const { return m_volume; }
    KyScriptComponent* getScript() const { return m_script; }

    bool initiallyActive = true;
    float acceleration = 5.0f;  // multiples of the body's gravity magnitude
    float maxSpeed = 20.0f;     // m/s along the push direction

protected:
    KyGhostVolume m_volume;

private:
    void onTransformChanged();

    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
};
