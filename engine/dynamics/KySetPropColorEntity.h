#pragma once
// Sends a lit and an ambient colour to whatever is wired to "Set" (the
// "SetColor" input of props) on each "Trigger". Main thread only.
#include "KyColor.h"
#include "KyScriptEntity.h"

class KySetPropColorEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KySetPropColorEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The static model's defaults.
    KyColor color{255, 255, 255, 255};
    KyColor ambientColor{160, 160, 160, 255};

private:
    KyRetVal onTrigger(const KyParams& params);
};
