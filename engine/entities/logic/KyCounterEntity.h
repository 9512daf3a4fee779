#pragma once
// A counter of the script graph. "Inc" and "Dec" step the running count
// (which is the "Initial Count" property itself: nothing resets it after
// load), fire "Trigger" whenever a step lands on "Target Count" and then
// "OnChanged" on every step, both with the params that came in. No limits:
// the count runs past the target either way.
#include "KyScriptEntity.h"

class KyCounterEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCounterEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // count += delta (32-bit, wrapping), then the outputs as above.
    void step(int32_t delta, const KyParams& params);
    int32_t getCount() const { return m_count; }
    int32_t getTarget() const { return m_target; }

private:
    KyRetVal onInc(const KyParams& params);
    KyRetVal onDec(const KyParams& params);
    KyRetVal onGetCount(const KyParams& params);

    int m_count = 0;
    int m_target = 0;
};
