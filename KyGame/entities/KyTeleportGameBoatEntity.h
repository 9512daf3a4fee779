#pragma once
// Moves a boat to the node: the "Index"th local human boat ("Type" "Local
// Human") or AI boat ("Ai"), placed at the node's position facing its
// world Y axis and lifted onto the water (only upwards). Nothing for an
// index beyond the list or another type.
// Main thread only.
#include "KyGameActionEntity.h"

#include <cstdint>

class KyTeleportGameBoatEntity : public KyGameActionEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyTeleportGameBoatEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal onTrigger(const KyParams& params) override;

    enum Type : int32_t { kLocalHuman = 0, kAi = 1 };
    int32_t type = kLocalHuman;
    int32_t index = 0;
};
