/*
 * Adds a constant to an integer pulled from whatever answers "A". Both inputs share compute(): "A
 * + C" returns the sum to its caller, while "In" pushes it through "Out".
 */
#include "KyAddIntegerConstantEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyAddIntegerConstantEntity::kTypeRecord{"KyAddIntegerConstantEntity", &KyEntity::kTypeRecord};

KyEntity* KyAddIntegerConstantEntity::create(const char*) { return new (std::nothrow) KyAddIntegerConstantEntity(); }

KyAddIntegerConstantEntity::KyAddIntegerConstantEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("C", m_constant));
    addInput("A + C", KyRetVal::kInt, KyParamDecl(), &KyAddIntegerConstantEntity::onSum);
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KyAddIntegerConstantEntity::onIn);
    addOutput("A", KyRetVal::kInt);
    addOutput("Out", KyRetVal::kNone, KyParamDecl(1, KyParams::kInt));
}

int32_t KyAddIntegerConstantEntity::compute() const {
    // Summing as unsigned makes overflow wrap instead of being undefined: 2147483647 + 1 becomes
    // -2147483648.
    uint32_t result = uint32_t(m_constant);
    const KyRetVal a = fire("A", noParams());
    // An answer that is not an int counts as 0, so a constant of 5 then gives 5.
    if (a.type == KyRetVal::kInt) result += uint32_t(a.intValue);
    return int32_t(result);
}

KyRetVal KyAddIntegerConstantEntity::onSum(const KyParams&) { return KyRetVal::fromInt(compute()); }

KyRetVal KyAddIntegerConstantEntity::onIn(const KyParams&) {
    KyParams out;
    out.addInt(compute());
    fire("Out", out);
    return KyRetVal::none();
}
