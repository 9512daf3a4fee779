#pragma once
// Rectangle trigger: through the entity's origin with normal its world Y
// axis, half extents its world scale x (along X) and z (along Z). The
// segment between a frame's two positions is tested, so a fast step through
// the rectangle is caught. Crossing against Y enters, along Y exits; a point
// exactly on the plane is on the non-positive side.
#include "KyTriggerEntity.h"

class KyTriggerPlaneEntity : public KyTriggerEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyTriggerPlaneEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void testInstigators(const KyArray<Instigator>& records) override;
    void drawDebug() override {}
    void drawLayout(const Ky3dLayoutDrawParams& params) override;
};
