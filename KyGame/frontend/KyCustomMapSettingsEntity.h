#pragma once
// A custom-map switch over one boolean setting: "Enable" and "Disable" set
// it (the settings manager then applies the default mapping, and the stored
// map over it when on), "IsEnabled" reads it. The game pad's and the
// keyboard's switches differ only in their key. Invisible; main thread only.
#include "KyEntity.h"

class KyScriptComponent;

class KyCustomMapSettingsEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    explicit KyCustomMapSettingsEntity(const char* key);
    static void setSwitch(const char* key, bool on);
    static bool getSwitch(const char* key);

private:
    KyScriptComponent* m_script;
};
