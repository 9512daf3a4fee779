#pragma once
// The game's names for the "[[NAME]]" placeholders of drawn text: the
// player's level, currency, skill points and experience, the current boat
// and driver, upgrade prices, the stars of the current event and series,
// the track, the boss and the online lobby state. Each is evaluated when the
// text is drawn, so it always shows the current profile and game
// configuration. The implementation (KyGameFontMacrosImpl) answers them as
// one of the font drawer's macro handlers from init to release. Main thread
// only.
#include "KyHook.h"
#include "KySystemComponent.h"

#include <cstdint>

class KyGameFontMacros : public KySystemComponent {
public:
    static constexpr const char* kComponentName = "KyGameFontMacros";

    // Allocates the implementation and stores the instance.
    static KyGameFontMacros* create();
    static KyGameFontMacros* instance() { return s_instance; }
    void resetInstance() override { s_instance = nullptr; }
    const char* getComponentName() const override { return kComponentName; }

    virtual bool init() = 0;

    // The string id of an online lobby state 0–4 (clamped), from the online
    // races; the wiring step installs it.
    inline static KyHook<const char*(int32_t state)> s_netGameStatusText{"KyGameFontMacros.netGameStatusText"};

protected:
    inline static KyGameFontMacros* s_instance = nullptr;
};
