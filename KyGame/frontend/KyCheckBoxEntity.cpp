/*
 * Adds the stored value and its script inputs to the base check box, whose constructor has already
 * created m_script. The inputs write m_checked directly instead of calling toggle(), which is what
 * keeps the outputs quiet.
 */
#include "KyCheckBoxEntity.h"

#include "KyBasicProperty.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyCheckBoxEntity::kTypeRecord{"KyCheckBoxEntity", &KyCheckBoxBaseEntity::kTypeRecord};

KyCheckBoxEntity::KyCheckBoxEntity() {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Checked", m_checked));
    m_script->addInputPlug("SetChecked", KyParamDecl(), [this](const KyParams&) {
        m_checked = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("setUnchecked", KyParamDecl(), [this](const KyParams&) {
        m_checked = false;
        return KyRetVal::none();
    });
}
