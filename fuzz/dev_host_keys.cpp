// libs: ky_platform
// Key messages from the development host: any bytes are a key change for the
// keyboard or are ignored, and the keyboard's state stays within its keys.
#include "KyDevCommListener.h"
#include "KySdlKeyboard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KySdlKeyboard keyboard;
    KyDevCommListener listener(&keyboard);
    // Messages are cut from the input one after the other, the last one short.
    for (size_t at = 0; at < size; at += KyDevCommListener::kMessageSize) {
        const size_t n = size - at < KyDevCommListener::kMessageSize ? size - at : KyDevCommListener::kMessageSize;
        listener.onMessage(data + at, int32_t(n));
    }
    keyboard.tick(0.0f);
    return 0;
}
