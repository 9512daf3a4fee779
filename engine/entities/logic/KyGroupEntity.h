#pragma once
// A scene group: holds child entities from data and has a 3D layout
// component so the group can be placed in the layout view. No behaviour of
// its own at run time; "Collapsed" is stored data only. Other group-like
// scene entities derive from it.
#include "Ky3dLayoutComponent.h"
#include "KyEntity.h"

class KyGroupEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyGroupEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    Ky3dLayoutComponent* getLayout() const { return m_layout; }

private:
    Ky3dLayoutComponent* m_layout;
    bool m_collapsed = false;
};
