/*
 * Turns a trigger into a one-value int message built from the configured constant, ignoring
 * whatever params the trigger brought.
 */
#include "KySetIntegerEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KySetIntegerEntity::kTypeRecord{"KySetIntegerEntity", &KyEntity::kTypeRecord};

KyEntity* KySetIntegerEntity::create(const char*) { return new (std::nothrow) KySetIntegerEntity(); }

KySetIntegerEntity::KySetIntegerEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Value", m_value));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KySetIntegerEntity::onTrigger);
    addOutput("Set", KyRetVal::kNone, KyParamDecl(1, KyParams::kInt));
}

KyRetVal KySetIntegerEntity::onTrigger(const KyParams&) {
    KyParams out;
    // Copied into a fixed-width variable so that the size of 4 passed below matches the bytes
    // being read.
    const int32_t value = m_value;
    out.addValue(KyParams::kInt, &value, 4);
    fire("Set", out);
    return KyRetVal::none();
}
