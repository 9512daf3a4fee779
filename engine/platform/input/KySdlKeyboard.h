#pragma once
// The keyboard on SDL: physical keys (scancodes) become key indices as they
// are labelled on a US layout, so the bindings name the same keys whatever
// layout the system has. Auto-repeated presses are dropped. The window's
// event handling calls onKeyDown / onKeyUp; Alt+Enter never reaches here.
#include "KyKeyboard.h"

#include <cstdint>

class KySdlKeyboard final : public KySystemComponentT<KySdlKeyboard, KyKeyboard> {
public:
    static constexpr const char* kComponentName = "KySdlKeyboard";

    bool init() { return KyKeyboard::init(); }

    // Any thread. Scancodes without a key are dropped.
    void onKeyDown(int32_t scancode, bool repeat);
    void onKeyUp(int32_t scancode);

    // The key index of an SDL scancode; 0 when it has none.
    static int32_t keyForScancode(int32_t scancode);
};
