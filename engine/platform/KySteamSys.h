#pragma once
// The system service of this platform: clock, log and error path (KySys) with
// the language and capabilities taken from the local Steam stand-in.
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

    bool init() { return initClock(); }
    void resetInstance() override { s_instance = nullptr; }
    const char* getComponentName() const override { return kComponentName; }

private:
    inline static KySteamSys* s_instance = nullptr;
};
