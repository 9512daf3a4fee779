/*
 * A script node that branches on the device type of the last used pad. The control method manager
 * supplies the pad's index, the pad manager its controller, and the controller's code picks a name
 * to compare with the property.
 */
#include "KyIsGamePadDeviceTypeEntity.h"

#include "KyControlMethodManager.h"
#include "KyGamePad.h"
#include "KyScriptComponent.h"
#include "KyStaticStringEnumProperty.h"

const KyTypeRecord KyIsGamePadDeviceTypeEntity::kTypeRecord{"KyIsGamePadDeviceTypeEntity", &KyEntity::kTypeRecord};

// By device-type code, 0 to 3.
static const char* const kPadDeviceTypes[] = {"UNKNOWN", "GAMEPAD", "SIMPLE_GAMEPAD", "REMOTE_CONTROL", nullptr};

KyIsGamePadDeviceTypeEntity::KyIsGamePadDeviceTypeEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    getProperties().add(new KyStaticStringEnumProperty("Type", m_type, kPadDeviceTypes));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyIsGamePadDeviceTypeEntity::onTrigger);
    m_script->addOutputPlug("True", KyParamDecl());
    m_script->addOutputPlug("False", KyParamDecl());
}

KyRetVal KyIsGamePadDeviceTypeEntity::onTrigger(const KyParams& params) {
    bool same = false;
    const KyControlMethodManager* methods = KyControlMethodManager::instance();
    KyGamePad* pads = KyGamePad::instance();
    // Either manager missing, or no controller for that index, leaves the pad null; each case
    // falls through to "False" below.
    if (const KyGamePad::KyController* pad = methods && pads ? pads->getController(methods->getLastPad()) : nullptr) {
        const int32_t code = pad->isGamePad;
        // The range test comes first because code 4 would reach the closing nullptr, which must
        // not be compared with a std::string. Code 2 compares the property with "SIMPLE_GAMEPAD".
        same = code >= 0 && code <= 3 && m_type == kPadDeviceTypes[code];
    }
    m_script->fire(same ? "True" : "False", params);
    return KyRetVal::none();
}
