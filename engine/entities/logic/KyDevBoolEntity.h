#pragma once
// Routes "Trigger" by a development switch. This program keeps no such
// switches, so every switch reads false: "Trigger" always fires "False"
// with its params. "Variable" is stored and loaded only.
#include "KyScriptEntity.h"

#include <string>

class KyDevBoolEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyDevBoolEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);

    std::string m_variable;
};
