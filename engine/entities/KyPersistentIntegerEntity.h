#pragma once
// Persistent int: "Set" (int), "Get" → int. Reads a JSON int, the low 32 bits
// of a JSON int64 or a float truncated toward zero; anything else reads 0.
#include "KyPersistentBaseEntity.h"

#include <cstdint>
#include <new>

class KyPersistentIntegerEntity final : public KyPersistentBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create() { return new (std::nothrow) KyPersistentIntegerEntity(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onSet(const KyParams& params);
    int32_t onGet(const KyParams&) const { return readEntry().asInt(); }
};
