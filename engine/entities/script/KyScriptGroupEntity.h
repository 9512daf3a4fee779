#pragma once
// A script group: holds part of a script graph as child entities. It has no
// plugs; connections cross its boundary through KyScriptGroupInputEntity
// and KyScriptGroupOutputEntity relays placed inside it. "Collapsed" and
// "Width" are stored data only.
#include "KyEntity.h"

class KyScriptGroupEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyScriptGroupEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    bool m_collapsed = false;
    int m_width = 250;
};
