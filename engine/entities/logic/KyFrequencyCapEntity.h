#pragma once
// Lets "In" through to "Out" (with its params) only when at least
// "Min Delay" seconds have passed on the chosen clock since the last input
// it let through. "Timer Type" picks the clock: 0 "Game Time" (the tick
// manager's accumulated game time), 1 "Real Time" (the system clock); any
// other value reads 0. The last time starts at 0 and "Reset" returns it there.
#include "KyScriptEntity.h"

class KyFrequencyCapEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyFrequencyCapEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

private:
    KyRetVal onIn(const KyParams& params);
    KyRetVal onResetInput(const KyParams& params);
    double now() const;

    int m_timerType = 0;
    float m_minDelay = 1.0f;
    double m_lastTime = 0.0;  // seconds
};
