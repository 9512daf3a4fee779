#pragma once
// One point of a traffic path: its world position, taken by the parent
// KyTrafficEntity in child order. No properties. Main thread only.
#include "KyEntity.h"

class Ky3dLayoutComponent;

class KyTrafficNodeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyTrafficNodeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    Ky3dLayoutComponent* m_layout;
};
