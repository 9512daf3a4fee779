/*
 * Sends a full +1 or -1 to the input manager when the base class's tick finds a touch, and reads
 * the same axis back for drawing, so the pressed picture follows the axis and not the touch
 * itself.
 */
#include "KyHUDOnScreenAxisEntity.h"

#include "KyInputAxisEnumProperty.h"
#include "KyInputManager.h"
#include "KyStaticIntEnumProperty.h"

namespace {
const KyStaticIntEnumProperty::Entry kOnScreenAxisDirections[] = {{"positive", 1}, {"negative", -1}, {nullptr, 0}};
}  // namespace

const KyTypeRecord KyHUDOnScreenAxisEntity::kTypeRecord{"KyHUDOnScreenAxisEntity",
                                                        &KyHUDOnScreenControlEntity::kTypeRecord};

KyHUDOnScreenAxisEntity::KyHUDOnScreenAxisEntity() {
    KyProperties& p = getProperties();
    p.add(new KyInputAxisEnumProperty("Axis Name", m_axisName));
    p.add(new KyStaticIntEnumProperty("Axis Direction", m_direction, kOnScreenAxisDirections));
}

void KyHUDOnScreenAxisEntity::applyInput() {
    if (KyInputManager* input = KyInputManager::instance())
        input->addAxisInput(m_padIndex, m_axisName.c_str(), float(m_direction));
}

// Multiplying by the direction lets one test serve both signs: raw -0.4 with direction -1 gives
// 0.4, pressed, while 0 is not.
bool KyHUDOnScreenAxisEntity::isPressed() const {
    KyInputManager* input = KyInputManager::instance();
    return input && input->getRawAxisValue(m_padIndex, m_axisName.c_str()) * float(m_direction) > 0.0f;
}
