/*
 * Answers five comparisons between an int pulled from the graph and a constant stored as a
 * property. Each handler calls pullOperand() once and puts the result on the left of its operator,
 * with the constant on the right. The pulled value is not kept, so asking two inputs pulls the
 * operand twice.
 */
#include "KyCompareIntegerToConstantEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyCompareIntegerToConstantEntity::kTypeRecord{"KyCompareIntegerToConstantEntity",
                                                                 &KyEntity::kTypeRecord};

KyEntity* KyCompareIntegerToConstantEntity::create(const char*) {
    return new (std::nothrow) KyCompareIntegerToConstantEntity();
}

KyCompareIntegerToConstantEntity::KyCompareIntegerToConstantEntity() : KyScriptEntity(150) {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Constant", m_constant));
    addInput("Greater", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegerToConstantEntity::onGreater);
    addInput("GreaterEqual", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegerToConstantEntity::onGreaterEqual);
    addInput("Less", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegerToConstantEntity::onLess);
    addInput("LessEqual", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegerToConstantEntity::onLessEqual);
    addInput("Equal", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegerToConstantEntity::onEqual);
    // The plug is kept so that pullOperand() can fire it directly instead of by name.
    m_integer = addOutput("Integer", KyRetVal::kInt);
}

// The type is tested before intValue is read, so an answer of another type becomes 0 and its int
// field is ignored.
int32_t KyCompareIntegerToConstantEntity::pullOperand() const {
    const KyRetVal v = fire(m_integer, noParams());
    return v.type == KyRetVal::kInt ? v.intValue : 0;
}

// With a constant of 5 and a pulled 5, "Greater" answers false and "GreaterEqual" true; a pulled 6
// makes both true.
KyRetVal KyCompareIntegerToConstantEntity::onGreater(const KyParams&) {
    return KyRetVal::fromBool(pullOperand() > m_constant);
}
KyRetVal KyCompareIntegerToConstantEntity::onGreaterEqual(const KyParams&) {
    return KyRetVal::fromBool(pullOperand() >= m_constant);
}
KyRetVal KyCompareIntegerToConstantEntity::onLess(const KyParams&) {
    return KyRetVal::fromBool(pullOperand() < m_constant);
}
KyRetVal KyCompareIntegerToConstantEntity::onLessEqual(const KyParams&) {
    return KyRetVal::fromBool(pullOperand() <= m_constant);
}
// An absent operand reads 0, so with the default constant of 0 this answers true even when nothing
// is connected.
KyRetVal KyCompareIntegerToConstantEntity::onEqual(const KyParams&) {
    return KyRetVal::fromBool(pullOperand() == m_constant);
}
