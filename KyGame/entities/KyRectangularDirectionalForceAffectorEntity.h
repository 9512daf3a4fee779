#pragma once
// A box-shaped force affector that pushes along its own +Y axis. Each
// sub-step every rigid body whose centre lies in the box and whose speed
// along Y is below "Max Speed" gains min(-g.z x "Acceleration" x h,
// "Max Speed" - speed) along Y; nothing else of its velocity changes.
#include "KyForceAffectorEntity.h"

class KyRectangularDirectionalForceAffectorEntity : public KyForceAffectorEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void drawLayout(const Ky3dLayoutDrawParams& params) override;
    KyMatrix getShapeMatrix() const override;
    // Physics thread, once per fixed sub-step while active.
    void onDynamicsStep(float fixedStep) override;
};
