#pragma once
// Zone-mask volume: the box centred on the entity's world position along its
// world axes, with half-extents equal to its world scale. A point on a face
// is outside; a zero scale on an axis contains nothing.
#include "KyZoneMaskEntity.h"

class KyZoneMaskBoxEntity : public KyZoneMaskEntity {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    uint32_t getZoneMask(const KyCamera& camera) override;
    // The mask when `position` lies strictly inside the box, else 0.
    uint32_t getZoneMaskAt(const KyVector3& position) const;
};
