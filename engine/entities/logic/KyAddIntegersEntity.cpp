/*
 * Sums two ints that are pulled from the graph on demand. Both inputs go through compute(), which
 * fires "A" and then "B" and reads their answers: "A + B" returns the sum to its caller, "In"
 * pushes it on through "Out". Nothing is cached, so each request pulls both operands again.
 */
#include "KyAddIntegersEntity.h"

#include <new>

const KyTypeRecord KyAddIntegersEntity::kTypeRecord{"KyAddIntegersEntity", &KyEntity::kTypeRecord};

KyEntity* KyAddIntegersEntity::create(const char*) { return new (std::nothrow) KyAddIntegersEntity(); }

KyAddIntegersEntity::KyAddIntegersEntity() : KyScriptEntity(100) {
    addInput("A + B", KyRetVal::kInt, KyParamDecl(), &KyAddIntegersEntity::onResult);
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KyAddIntegersEntity::onIn);
    addOutput("A", KyRetVal::kInt);
    addOutput("B", KyRetVal::kInt);
    addOutput("Out", KyRetVal::kNone, KyParamDecl(1, KyParams::kInt));
}

// Adding as uint32_t makes overflow wrap where signed addition would be undefined: 2147483647 + 1
// gives -2147483648. An operand that does not answer with an int counts as 0.
int32_t KyAddIntegersEntity::compute() const {
    uint32_t result = 0;
    const KyRetVal a = fire("A", noParams());
    if (a.type == KyRetVal::kInt) result = uint32_t(a.intValue);
    const KyRetVal b = fire("B", noParams());
    if (b.type == KyRetVal::kInt) result += uint32_t(b.intValue);
    return int32_t(result);
}

KyRetVal KyAddIntegersEntity::onResult(const KyParams&) { return KyRetVal::fromInt(compute()); }

KyRetVal KyAddIntegersEntity::onIn(const KyParams&) {
    KyParams out;
    out.addInt(compute());
    fire("Out", out);
    return KyRetVal::none();
}
