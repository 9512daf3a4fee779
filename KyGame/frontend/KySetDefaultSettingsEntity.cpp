/*
 * Exposes five switches as properties and, on the script's "Trigger", asks the settings manager to
 * reset the groups whose switch is on. The switches start out false, so an entity with no property
 * set resets nothing.
 */
#include "KySetDefaultSettingsEntity.h"

#include "KyBasicProperty.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KySettingsManager.h"

const KyTypeRecord KySetDefaultSettingsEntity::kTypeRecord{"KySetDefaultSettingsEntity", &KyEntity::kTypeRecord};

KySetDefaultSettingsEntity::KySetDefaultSettingsEntity() : KyEntity(0) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    KyProperties& p = getProperties();
    p.add(new Bool("Audio", m_audio));
    p.add(new Bool("GamePadControls", m_gamePadControls));
    p.add(new Bool("KeyboardControls", m_keyboardControls));
    p.add(new Bool("TouchTiltControls", m_touchTiltControls));
    p.add(new Bool("Graphics", m_graphics));
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    // The plug's lambda captures this, so the script must not call it once the entity is gone.
    m_script->addInputPlug("Trigger", KyParamDecl(), [this](const KyParams&) {
        restoreDefaults();
        return KyRetVal::none();
    });
}

void KySetDefaultSettingsEntity::restoreDefaults() {
    KySettingsManager* settings = KySettingsManager::instance();
    // Without a settings manager the trigger still returns normally and changes nothing.
    if (!settings) return;
    if (m_audio) settings->resetAudioSettings();
    if (m_gamePadControls) settings->resetGamePadSettings();
    if (m_keyboardControls) settings->resetKeyboardSettings();
    if (m_touchTiltControls) settings->resetTouchSettings();
    if (m_graphics) settings->resetGraphicsSettings();
}
