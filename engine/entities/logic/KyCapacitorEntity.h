#pragma once
// Counts "In"s and fires "Out" (with that input's params) on exactly the
// "Capacity"-th one; later inputs keep counting without firing until
// "Reset" sets the count back to 0. A capacity of 0 or less never fires.
#include "KyScriptEntity.h"

class KyCapacitorEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCapacitorEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getCount() const { return m_count; }

private:
    KyRetVal onIn(const KyParams& params);
    KyRetVal onResetInput(const KyParams& params);

    int m_capacity = 5;
    int32_t m_count = 0;
};
