#pragma once
// Routes "Trigger" by the build configuration. The program is built in its
// retail configuration: "Trigger" always fires "Retail" with its params.
#include "KyScriptEntity.h"

class KyBuildFilterEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyBuildFilterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onTrigger(const KyParams& params);
};
