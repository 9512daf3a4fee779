/*
 * Counts inputs and lets through the one whose number equals the capacity. The count lives in the
 * entity between calls and goes back to 0 only through "Reset".
 */
#include "KyCapacitorEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyCapacitorEntity::kTypeRecord{"KyCapacitorEntity", &KyEntity::kTypeRecord};

KyEntity* KyCapacitorEntity::create(const char*) { return new (std::nothrow) KyCapacitorEntity(); }

KyCapacitorEntity::KyCapacitorEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Capacity", m_capacity));
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KyCapacitorEntity::onIn);
    addInput("Reset", KyRetVal::kNone, KyParamDecl(), &KyCapacitorEntity::onResetInput);
    addOutput("Out");
}

KyRetVal KyCapacitorEntity::onIn(const KyParams& params) {
    // Wraps rather than overflowing after 2^31 inputs without a reset.
    m_count = int32_t(uint32_t(m_count) + 1u);
    // The count is stored before this test, so a "Reset" reached from "Out" stays in force and the
    // next input counts as 1. With capacity 5, input 5 fires and input 6 does not.
    if (m_count == m_capacity) fire("Out", params);
    return KyRetVal::none();
}

KyRetVal KyCapacitorEntity::onResetInput(const KyParams&) {
    m_count = 0;
    return KyRetVal::none();
}
