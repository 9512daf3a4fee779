#pragma once
// Persistent bool: "Set" (bool), "SetTrue", "SetFalse", "Get" → bool. A
// member that is not a JSON bool reads false.
#include "KyPersistentBaseEntity.h"

#include <new>

class KyPersistentBooleanEntity final : public KyPersistentBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create() { return new (std::nothrow) KyPersistentBooleanEntity(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onSet(const KyParams& params);
    void onSetTrue(const KyParams&) { store(true); }
    void onSetFalse(const KyParams&) { store(false); }
    bool onGet(const KyParams&) const { return readEntry().asBool(); }

private:
    void store(bool value);
};
