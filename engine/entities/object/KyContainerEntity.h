#pragma once
// The plain holder of child entities: the root of a project whose root type
// is empty or missing. No behaviour of its own.
#include "KyEntity.h"

class KyContainerEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyContainerEntity() : KyEntity(kFlagContainer) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
