#pragma once
// Persistent string: "Set" (string), "Get" → string. "Get" points at the text
// the document holds: valid until that member is next written or the
// document is replaced. Anything but a JSON string reads "".
#include "KyPersistentBaseEntity.h"

class KyPersistentStringEntity final : public KyPersistentBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyPersistentStringEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onSet(const KyParams& params);
    KyRetVal onGet(const KyParams& params);
};
