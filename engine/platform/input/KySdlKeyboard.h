#pragma once
// The keyboard on SDL: physical keys (scancodes) become key indices as they
// are labelled on a US layout, so the bindings name the same keys whatever
// layout the system has. Auto-repeated presses are dropped. The window's
// event handling calls onKeyDown / onKeyUp; Alt+Enter never reaches here.
// While a development host connection exists the keyboard also owns the
// listener for keys sent from the host.
#include "KyDevCommListener.h"
#include "KyKeyboard.h"

#include <cstdint>
#include <memory>

class KySdlKeyboard final : public KySystemComponentT<KySdlKeyboard, KyKeyboard> {
public:
    static constexpr const char* kComponentName = "KySdlKeyboard";

    // Creates the development key listener when the host connection exists.
    bool init();
    // Null without a development host connection.
    KyDevCommListener* getDevListener() const { return m_devListener.get(); }

    // Any thread. Scancodes without a key are dropped.
    void onKeyDown(int32_t scancode, bool repeat);
    void onKeyUp(int32_t scancode);

    // The key index of an SDL scancode; 0 when it has none.
    static int32_t keyForScancode(int32_t scancode);

private:
    std::unique_ptr<KyDevCommListener> m_devListener;
};
