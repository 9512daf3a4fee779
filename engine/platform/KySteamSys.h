#pragma once
// The system service of this platform: clock, log and error path (KySys) with
// the game language and country taken from the local Steam stand-in.
#include "KySys.h"

#include <string>

class KySteamSys final : public KySys {
public:
    static constexpr const char* kComponentName = "KySteamSys";

    static KySteamSys* create() {
        s_instance = new KySteamSys();
        return s_instance;
    }
    static KySteamSys* instance() { return s_instance; }

    KySteamSys() {
        keyboardPresent = true;
        mousePresent = true;
    }

    // Starts the clock, then takes the language and country from Steam.
    // False when the counter cannot be read.
    bool init();
    void resetInstance() override { s_instance = nullptr; }
    const char* getComponentName() const override { return kComponentName; }
    bool hasSnapView() const override { return true; }

    // The game language code for a Steam language word; exact comparisons,
    // "en" for anything not in the table.
    static std::string mapLanguage(const std::string& steamLanguage, const std::string& country);

private:
    inline static KySteamSys* s_instance = nullptr;
};
