#pragma once
// Box trigger: centred on the entity's origin with its world axes and half
// extents equal to its world scale. An instigator enters when its sphere
// (position, radius) goes from outside the box to touching it.
#include "KyTriggerEntity.h"

class KyTriggerBoxEntity : public KyTriggerEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyTriggerBoxEntity() : KyTriggerEntity(0) {}

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void testInstigators(const KyArray<Instigator>& records) override;
    void drawDebug() override {}
    void drawLayout(const Ky3dLayoutDrawParams& params) override { drawLayoutBox(params); }
};
