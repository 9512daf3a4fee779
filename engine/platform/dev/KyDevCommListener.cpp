/*
 * Decodes one host message into a key press or release, checking size, keyboard and key range
 * before anything reaches the keyboard.
 */
#include "KyDevCommListener.h"

#include "KyKeyboard.h"

#include <cstring>

bool KyDevCommListener::onMessage(const uint8_t* data, int32_t size) {
    if (!data || size != kMessageSize || !m_keyboard) return false;
    // Bytes 0, 0, 0, 30 give key 30.
    const int32_t key = int32_t(uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3]);
    int32_t down = 0;
    std::memcpy(&down, data + 4, sizeof(down));
    if (key < 0 || key > kMaxKey) return false;
    if (down != 0) m_keyboard->keyDown(key);
    else m_keyboard->keyUp(key);
    return true;
}
