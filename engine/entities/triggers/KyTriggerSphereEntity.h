#pragma once
// Sphere trigger: centred on the entity's origin, radius its world scale x.
// Only the two end points of a frame's step are compared, so a step that
// passes through the sphere without ending inside it is not seen.
#include "KyTriggerEntity.h"

class KyTriggerSphereEntity : public KyTriggerEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyTriggerSphereEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void testInstigators(const KyArray<Instigator>& records) override;
    void drawDebug() override {}
    void drawLayout(const Ky3dLayoutDrawParams& params) override;
};
