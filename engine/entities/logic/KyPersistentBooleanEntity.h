#pragma once
// Persistent bool: "Set" (bool), "SetTrue", "SetFalse", "Get" → bool. A
// member that is not a JSON bool reads false.
#include "KyPersistentBaseEntity.h"

class KyPersistentBooleanEntity final : public KyPersistentBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyPersistentBooleanEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onSet(const KyParams& params);
    KyRetVal onSetTrue(const KyParams& params);
    KyRetVal onSetFalse(const KyParams& params);
    KyRetVal onGet(const KyParams& params);
};
