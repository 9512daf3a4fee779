#pragma once
// "Trigger" puts the chosen groups of settings back to their defaults, in
// this order: "Audio" (both volumes), "GamePadControls" and
// "KeyboardControls" (auto throttle and the custom-map switch; the saved
// bindings stay), "TouchTiltControls" (touch method, steering sensitivity,
// camera tilt) and "Graphics" (the device's default graphics level, the
// display scale and the flip interval). The safe zone is left alone and
// nothing is saved here. Main thread only.
#include "KyEntity.h"

class KyScriptComponent;

class KySetDefaultSettingsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KySetDefaultSettingsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void restoreDefaults();
    KyScriptComponent* getScript() const { return m_script; }

private:
    bool m_audio = false;
    bool m_gamePadControls = false;
    bool m_keyboardControls = false;
    bool m_touchTiltControls = false;
    bool m_graphics = false;
    KyScriptComponent* m_script;
};
