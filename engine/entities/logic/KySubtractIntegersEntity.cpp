/*
 * Computes a difference on demand by firing its operand outputs and reading their answers; nothing
 * is cached, so each request runs both operand graphs again.
 */
#include "KySubtractIntegersEntity.h"

#include <new>

const KyTypeRecord KySubtractIntegersEntity::kTypeRecord{"KySubtractIntegersEntity", &KyEntity::kTypeRecord};

KyEntity* KySubtractIntegersEntity::create(const char*) { return new (std::nothrow) KySubtractIntegersEntity(); }

KySubtractIntegersEntity::KySubtractIntegersEntity() : KyScriptEntity(100) {
    addInput("A - B", KyRetVal::kInt, KyParamDecl(), &KySubtractIntegersEntity::onResult);
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KySubtractIntegersEntity::onIn);
    addOutput("A", KyRetVal::kInt);
    addOutput("B", KyRetVal::kInt);
    addOutput("Out", KyRetVal::kNone, KyParamDecl(1, KyParams::kInt));
}

int32_t KySubtractIntegersEntity::compute() const {
    // Unsigned arithmetic makes overflow wrap, where signed overflow would be undefined. With A
    // absent and B = 5, 0 - 5 gives 4294967291, which converts back to -5.
    uint32_t result = 0;
    const KyRetVal a = fire("A", noParams());
    if (a.type == KyRetVal::kInt) result = uint32_t(a.intValue);
    // Fired after A has been read, so side effects in the A graph are already visible to B.
    const KyRetVal b = fire("B", noParams());
    if (b.type == KyRetVal::kInt) result -= uint32_t(b.intValue);
    return int32_t(result);
}

KyRetVal KySubtractIntegersEntity::onResult(const KyParams&) { return KyRetVal::fromInt(compute()); }

KyRetVal KySubtractIntegersEntity::onIn(const KyParams&) {
    KyParams out;
    out.addInt(compute());
    fire("Out", out);
    return KyRetVal::none();
}
