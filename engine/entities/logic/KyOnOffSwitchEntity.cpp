/*
 * Gates a script signal with one bool that the property, the two switching inputs and onIn share.
 */
#include "KyOnOffSwitchEntity.h"

#include "KyBasicProperty.h"

#include <new>

const KyTypeRecord KyOnOffSwitchEntity::kTypeRecord{"KyOnOffSwitchEntity", &KyEntity::kTypeRecord};

KyEntity* KyOnOffSwitchEntity::create(const char*) { return new (std::nothrow) KyOnOffSwitchEntity(); }

KyOnOffSwitchEntity::KyOnOffSwitchEntity() : KyScriptEntity(100) {
    // Bound to the same member that "TurnOn" and "TurnOff" write, so the property shows the
    // current state, not a separate start value.
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially On", m_on));
    addInput("In", KyRetVal::kNone, KyParamDecl(), &KyOnOffSwitchEntity::onIn);
    addInput("TurnOn", KyRetVal::kNone, KyParamDecl(), &KyOnOffSwitchEntity::onTurnOn);
    addInput("TurnOff", KyRetVal::kNone, KyParamDecl(), &KyOnOffSwitchEntity::onTurnOff);
    addOutput("Out");
}

KyRetVal KyOnOffSwitchEntity::onIn(const KyParams& params) {
    // An input that arrives while off is dropped, not queued, so a later "TurnOn" does not replay
    // it.
    if (m_on) fire("Out", params);
    return KyRetVal::none();
}

KyRetVal KyOnOffSwitchEntity::onTurnOn(const KyParams&) {
    m_on = true;
    return KyRetVal::none();
}

KyRetVal KyOnOffSwitchEntity::onTurnOff(const KyParams&) {
    m_on = false;
    return KyRetVal::none();
}
