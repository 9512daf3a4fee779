#pragma once
// The keyboard's custom-map switch over "Settings/KeyboardCustomMap":
// "Enable" and "Disable" set it (the settings manager then applies the
// default mapping, and the stored map over it when on), "IsEnabled" reads
// it. Invisible; main thread only.
#include "KyEntity.h"

class KyScriptComponent;

class KyCustomKeyboardMapSettingsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kKey = "Settings/KeyboardCustomMap";

    KyCustomKeyboardMapSettingsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    static void setEnabled(bool on);
    static bool isEnabled();
    KyScriptComponent* getScript() const { return m_script; }

private:
    KyScriptComponent* m_script;
};
