#include "KySequencerEntity.h"

#include <new>

const KyTypeRecord KySequencerEntity::kTypeRecord{"KySequencerEntity", &KyEntity::kTypeRecord};

KyEntity* KySequencerEntity::create(const char*) { return new (std::nothrow) KySequencerEntity(); }

KySequencerEntity::KySequencerEntity() : KyScriptEntity(100) {
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KySequencerEntity::onIn);
    addInput("Reset", KyRetVal::kNone, KyParamDecl(), &KySequencerEntity::onResetInput);
    for (int32_t k = 1; k <= kOutputs; ++k) addOutput(numberName(k));
}

KyRetVal KySequencerEntity::onIn(const KyParams& params) {
    if (m_step >= kOutputs) return KyRetVal::none();
    // Advance first: a graph that feeds the output back into "In" moves on
    // instead of recursing, and one that answers with "Reset" restarts at "1".
    const int32_t step = m_step++;
    fire(numberName(step + 1), params);
    return KyRetVal::none();
}

KyRetVal KySequencerEntity::onResetInput(const KyParams&) {
    m_step = 0;
    return KyRetVal::none();
}
