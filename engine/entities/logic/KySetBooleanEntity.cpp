/*
 * Turns a trigger into a one-value bool message built from the configured constant, ignoring
 * whatever params the trigger brought.
 */
#include "KySetBooleanEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KySetBooleanEntity::kTypeRecord{"KySetBooleanEntity", &KyEntity::kTypeRecord};

KyEntity* KySetBooleanEntity::create(const char*) { return new (std::nothrow) KySetBooleanEntity(); }

KySetBooleanEntity::KySetBooleanEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Value", m_value));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KySetBooleanEntity::onTrigger);
    addOutput("Set", KyRetVal::kNone, KyParamDecl(1, KyParams::kBool));
}

KyRetVal KySetBooleanEntity::onTrigger(const KyParams&) {
    KyParams out;
    // Normalised to a single byte of 0 or 1, so the size of 1 passed below holds whatever
    // sizeof(bool) is.
    const uint8_t byte = m_value ? 1 : 0;
    out.addValue(KyParams::kBool, &byte, 1);
    fire("Set", out);
    return KyRetVal::none();
}
