#pragma once
// Persistent int: "Set" (int), "Get" → int. Reads a JSON int, the low 32 bits
// of a JSON int64 or a float truncated toward zero; anything else reads 0.
#include "KyPersistentBaseEntity.h"

class KyPersistentIntegerEntity final : public KyPersistentBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyPersistentIntegerEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onSet(const KyParams& params);
    KyRetVal onGet(const KyParams& params);
};
