/*
 * Holds one bool and announces its changes to the graph. The four changing inputs all go through
 * setValue(), which compares, stores and then fires, so no input can change the value silently;
 * "Get" only reads it.
 */
#include "KyBooleanEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyBooleanEntity::kTypeRecord{"KyBooleanEntity", &KyEntity::kTypeRecord};

KyEntity* KyBooleanEntity::create(const char*) { return new (std::nothrow) KyBooleanEntity(); }

KyBooleanEntity::KyBooleanEntity() : KyScriptEntity(150) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Value", m_value));
    addInput("Set", KyRetVal::kNone, KyParamDecl(1, KyParams::kBool), &KyBooleanEntity::onSet);
    addInput("SetTrue", KyRetVal::kNone, KyParamDecl(), &KyBooleanEntity::onSetTrue);
    addInput("SetFalse", KyRetVal::kNone, KyParamDecl(), &KyBooleanEntity::onSetFalse);
    addInput("Toggle", KyRetVal::kNone, KyParamDecl(), &KyBooleanEntity::onToggle);
    addInput("Get", KyRetVal::kBool, KyParamDecl(), &KyBooleanEntity::onGet);
    addOutput("OnChanged");
    addOutput("OnChangedTrue");
    addOutput("OnChangedFalse");
}

void KyBooleanEntity::setValue(bool value) {
    // Setting the value it already has fires nothing. This also ends a loop in which "OnChanged"
    // leads back to "Set" with the same value.
    if (value == m_value) return;
    // Stored before firing, so a handler that calls "Get" sees the new value.
    m_value = value;
    fire("OnChanged", noParams());
    // The value is read again here: a handler of "OnChanged" that changed it decides which output
    // fires.
    fire(m_value ? "OnChangedTrue" : "OnChangedFalse", noParams());
}

KyRetVal KyBooleanEntity::onSet(const KyParams& params) {
    KyParams::KyAccessor in(params);
    setValue(in.getBool());
    return KyRetVal::none();
}

KyRetVal KyBooleanEntity::onSetTrue(const KyParams&) {
    setValue(true);
    return KyRetVal::none();
}

KyRetVal KyBooleanEntity::onSetFalse(const KyParams&) {
    setValue(false);
    return KyRetVal::none();
}

KyRetVal KyBooleanEntity::onToggle(const KyParams&) {
    // The negated value differs by definition, so a toggle is announced each time.
    setValue(!m_value);
    return KyRetVal::none();
}

KyRetVal KyBooleanEntity::onGet(const KyParams&) { return KyRetVal::fromBool(m_value); }
