/*
 * Holds an int that script plugs and C++ callers change by the same path: onSet unpacks the param
 * and leaves the compare, store and announcement to setValue.
 */
#include "KyIntegerEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyIntegerEntity::kTypeRecord{"KyIntegerEntity", &KyEntity::kTypeRecord};

KyEntity* KyIntegerEntity::create(const char*) { return new (std::nothrow) KyIntegerEntity(); }

KyIntegerEntity::KyIntegerEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Value", m_value));
    addInput("Set", KyRetVal::kNone, KyParamDecl(1, KyParams::kInt), &KyIntegerEntity::onSet);
    addInput("Get", KyRetVal::kInt, KyParamDecl(), &KyIntegerEntity::onGet);
    addOutput("OnChanged");
}

void KyIntegerEntity::setValue(int32_t value) {
    // With the value at 5, setting 5 again fires nothing, which also ends a loop from "OnChanged"
    // back to "Set" once the value settles.
    if (value == m_value) return;
    // Stored before firing, so a "Get" pulled by the "OnChanged" graph answers the new value.
    m_value = value;
    fire("OnChanged", noParams());
}

KyRetVal KyIntegerEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    setValue(in.getInt());
    return KyRetVal::none();
}

KyRetVal KyIntegerEntity::onGet(const KyParams&) { return KyRetVal::fromInt(m_value); }
