#pragma once
// Named text values for the "[[NAME]]" placeholders of drawn text. Game code
// sets them at any time ("NETGAME_TIMER", "PLAYER_DRIVER_NAME" ...); the
// implementation (KyFontMacrosImpl) also answers "STRING:" followed by a
// string id from the string database, and "APP_VERSION" from the packages'
// metadata "Version" with the build date filled in. Main thread only.
#include "KySystemComponent.h"

#include <string>

class KyFontMacros : public KySystemComponent {
public:
    static constexpr const char* kComponentName = "KyFontMacros";

    // Allocates the implementation and stores the instance.
    static KyFontMacros* create();
    static KyFontMacros* instance() { return s_instance; }
    void resetInstance() override { s_instance = nullptr; }
    const char* getComponentName() const override { return kComponentName; }

    virtual bool init() = 0;
    // Inserts or replaces the text of the name.
    virtual void setMacro(const char* name, const char* text) = 0;
    // Formats at most 1023 characters, then setMacro.
    virtual void setMacroFormat(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
    // The text, or the empty string for a name never set.
    virtual const std::string& getMacro(const char* name) const = 0;

protected:
    inline static KyFontMacros* s_instance = nullptr;
};
