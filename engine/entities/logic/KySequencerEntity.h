#pragma once
// Sends successive "In"s, with their params, to the outputs "1" to "8" in
// turn; after the eighth it ignores "In" until "Reset" starts again at "1".
#include "KyScriptEntity.h"

class KySequencerEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr int32_t kOutputs = 8;

    KySequencerEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getStep() const { return m_step; }

private:
    KyRetVal onIn(const KyParams& params);
    KyRetVal onResetInput(const KyParams& params);

    int32_t m_step = 0;
};
