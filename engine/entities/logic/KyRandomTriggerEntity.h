#pragma once
// "Trigger" fires one of the outputs "1" to "8", chosen with probability
// weight / sum of weights, with its params. With "No Repeat" the output
// fired last is left out of the next choice. No positive weight sum fires
// nothing and draws nothing; otherwise one draw per trigger, from the
// net-game generator with "Net Game Sync".
#include "KyScriptEntity.h"

class KyRandomTriggerEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr int32_t kOutputs = 8;

    KyRandomTriggerEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // 0-based index of the output fired last, -1 before the first.
    int32_t getLastIndex() const { return m_lastIndex; }

private:
    KyRetVal onTrigger(const KyParams& params);

    bool m_netGameSync = false;
    bool m_noRepeat = false;
    float m_weights[kOutputs] = {};
    int32_t m_lastIndex = -1;
};
