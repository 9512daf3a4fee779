#pragma once
// Persistent string: "Set" (string), "Get" → string. "Get" points at the text
// the document holds: valid until that member is next written or the
// document is replaced. Anything but a JSON string reads "".
#include "KyPersistentBaseEntity.h"

#include <new>

class KyPersistentStringEntity final : public KyPersistentBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create() { return new (std::nothrow) KyPersistentStringEntity(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onSet(const KyParams& params);
    const char* onGet(const KyParams&) const { return readEntry().asCString(); }
};
