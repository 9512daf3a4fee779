#pragma once
// An exit point of a script group: inside outputs wire to its "In", its
// "Out" wires to entities outside.
#include "KyScriptGroupConnectionEntity.h"

class KyScriptGroupOutputEntity : public KyScriptGroupConnectionEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
