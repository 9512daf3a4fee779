#pragma once
// An entry point of a script group: outside outputs wire to its "In", its
// "Out" wires to the entities inside.
#include "KyScriptGroupConnectionEntity.h"

class KyScriptGroupInputEntity : public KyScriptGroupConnectionEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
