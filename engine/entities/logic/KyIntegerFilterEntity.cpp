/*
 * Compares an incoming int with a configured one and fires one of two outputs, keeping no state
 * between inputs.
 */
#include "KyIntegerFilterEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyIntegerFilterEntity::kTypeRecord{"KyIntegerFilterEntity", &KyEntity::kTypeRecord};

KyEntity* KyIntegerFilterEntity::create(const char*) { return new (std::nothrow) KyIntegerFilterEntity(); }

KyIntegerFilterEntity::KyIntegerFilterEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Value", m_value));
    addInput("Input", KyRetVal::kNone, KyParamDecl(1, KyParams::kInt), &KyIntegerFilterEntity::onInput);
    addOutput("Equal");
    addOutput("NotEqual");
}

KyRetVal KyIntegerFilterEntity::onInput(const KyParams& params) {
    KyParams::KyAccessor in(params);
    // With "Value" 3, an input of 3 goes to "Equal" and 4 to "NotEqual". The accessor reads the
    // first value for the compare, while the whole pack is passed on.
    fire(in.getInt() == m_value ? "Equal" : "NotEqual", params);
    return KyRetVal::none();
}
