#pragma once
// The breakable prop levels place: its model also carries baked vertex
// lighting and the water's depth fog.
#include "KyBreakablePropEntity.h"

class KyBreakableGamePropEntity : public KyBreakablePropEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyBreakableGamePropEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
