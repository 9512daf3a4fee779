#pragma once
// An out-of-bounds box: centred on the entity's world position, along its
// world axes, with its scale as half extents. A point on a face is outside.
#include "KyOutOfBoundsBaseEntity.h"

class KyOutOfBoundsBoxEntity : public KyOutOfBoundsBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool isInside(const KyVector3& position) override;
    void drawLayout(const Ky3dLayoutDrawParams& params) override;
};
