/*
 * Turns a touch found by the base class's tick into a press of the named button on m_padIndex, and
 * reads that button back when the base class draws.
 */
#include "KyHUDOnScreenButtonEntity.h"

#include "KyInputButtonEnumProperty.h"
#include "KyInputManager.h"

const KyTypeRecord KyHUDOnScreenButtonEntity::kTypeRecord{"KyHUDOnScreenButtonEntity",
                                                          &KyHUDOnScreenControlEntity::kTypeRecord};

KyHUDOnScreenButtonEntity::KyHUDOnScreenButtonEntity() {
    getProperties().add(new KyInputButtonEnumProperty("Button Name", m_buttonName));
}

void KyHUDOnScreenButtonEntity::applyInput() {
    if (KyInputManager* input = KyInputManager::instance()) input->pressButton(m_padIndex, m_buttonName.c_str());
}

// Without an input manager the control counts as released.
bool KyHUDOnScreenButtonEntity::isPressed() const {
    KyInputManager* input = KyInputManager::instance();
    return input && input->getButtonValue(m_padIndex, m_buttonName.c_str());
}
