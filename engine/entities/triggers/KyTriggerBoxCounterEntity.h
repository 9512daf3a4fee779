#pragma once
// Box trigger that counts the matching instigators inside it (their centres
// near enough and their spheres touching the box) and fires "OnEnter" with
// no entity when the count reaches "Threshold", "OnExit" when it falls
// below it again.
#include "KyTriggerBoxEntity.h"

class KyTriggerBoxCounterEntity : public KyTriggerBoxEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyTriggerBoxCounterEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void testInstigators(const KyArray<Instigator>& records) override;

    int32_t getCount() const { return m_count; }

private:
    int32_t m_threshold = 1;
    int32_t m_count = 0;
};
