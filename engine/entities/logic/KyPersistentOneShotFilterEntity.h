#pragma once
// A gate that lets "In" through once and remembers it in the storage
// documents: the first "In" fires "Out" with the incoming params and then
// (after everything "Out" set off has returned) stores true; later "In"s are
// blocked until "Reset" stores false. "SetShot" stores true without firing.
// With an empty name nothing passes. The flag is a JSON bool, shared with a
// persistent boolean of the same name and storage choice.
#include "KyPersistentBaseEntity.h"

class KyPersistentOneShotFilterEntity final : public KyPersistentBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyPersistentOneShotFilterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onIn(const KyParams& params);
    KyRetVal onResetInput(const KyParams& params);
    KyRetVal onSetShot(const KyParams& params);
};
