/*
 * Wires the relay: the "In" handler fires the output through its kept pointer, without a name
 * lookup, and answers none because "Out" declares no return type.
 */
#include "KyScriptGroupConnectionEntity.h"

const KyTypeRecord KyScriptGroupConnectionEntity::kTypeRecord{"KyScriptGroupConnectionEntity",
                                                              &KyEntity::kTypeRecord};

KyScriptGroupConnectionEntity::KyScriptGroupConnectionEntity() : KyScriptEntity(100) {
    m_in = addInput("In", KyRetVal::kNone, KyParamDecl(), &KyScriptGroupConnectionEntity::onIn);
    m_out = addOutput("Out");
}

KyRetVal KyScriptGroupConnectionEntity::onIn(const KyParams& params) { return fire(m_out, params); }
