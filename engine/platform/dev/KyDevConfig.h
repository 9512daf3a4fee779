#pragma once
// Development overrides, asked for by code that checks whether the
// component exists. This platform has no override source: every override
// reads as absent, so the normal values apply.
#include "KySystemComponent.h"

class KyDevConfig final : public KySystemComponentT<KyDevConfig> {
public:
    static constexpr const char* kComponentName = "KyDevConfig";

    bool init() { return true; }

    // Null: no language forced.
    const char* getLanguage() const { return nullptr; }
    // Null: the configuration device is chosen as usual.
    const char* getConfigDevice() const { return nullptr; }
    // False with `on` untouched: vibration follows the settings.
    bool getVibrationOverride(bool& /*on*/) const { return false; }
    // False with `on` untouched: the keyboard follows the settings.
    bool getKeyboardOverride(bool& /*on*/) const { return false; }
};
