/*
 * Answers six comparisons between two ints pulled from the graph. The handlers share one macro
 * body and differ only in the operator, so they treat operands and pull order alike. Each call
 * pulls both operands again.
 */
#include "KyCompareIntegersEntity.h"

#include <new>

const KyTypeRecord KyCompareIntegersEntity::kTypeRecord{"KyCompareIntegersEntity", &KyEntity::kTypeRecord};

KyEntity* KyCompareIntegersEntity::create(const char*) { return new (std::nothrow) KyCompareIntegersEntity(); }

KyCompareIntegersEntity::KyCompareIntegersEntity() : KyScriptEntity(100) {
    addInput("A > B", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegersEntity::onGreater);
    addInput("A >= B", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegersEntity::onGreaterEqual);
    addInput("A < B", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegersEntity::onLess);
    addInput("A <= B", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegersEntity::onLessEqual);
    addInput("A == B", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegersEntity::onEqual);
    addInput("A != B", KyRetVal::kBool, KyParamDecl(), &KyCompareIntegersEntity::onNotEqual);
    addOutput("A", KyRetVal::kInt);
    addOutput("B", KyRetVal::kInt);
}

// The operator is pasted between the two locals as a token. Pulling into locals first keeps A
// before B, an order that getters with side effects can observe and that a single expression would
// not guarantee.
#define KY_COMPARE(handler, op)                                    \
    KyRetVal KyCompareIntegersEntity::handler(const KyParams&) {   \
        const int32_t a = pullInt("A");                            \
        const int32_t b = pullInt("B");                            \
        return KyRetVal::fromBool(a op b);                         \
    }
// The handler names must match those bound in the constructor. With A = 3 and B = 3, the >=, <=
// and == handlers answer true and the other three false.
KY_COMPARE(onGreater, >)
KY_COMPARE(onGreaterEqual, >=)
KY_COMPARE(onLess, <)
KY_COMPARE(onLessEqual, <=)
KY_COMPARE(onEqual, ==)
KY_COMPARE(onNotEqual, !=)
#undef KY_COMPARE
