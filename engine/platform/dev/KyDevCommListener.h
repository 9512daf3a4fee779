#pragma once
// Keys pressed on the development host, owned by the keyboard while the
// development host connection exists. A message is two 32-bit integers: the
// key index, stored big-endian, and a down flag (non-zero: down, in the
// machine's order). Key indexes above 80, negative ones and messages of
// another size are ignored; the others reach the keyboard's queue.
// Main thread only.
#include <cstdint>

class KyKeyboard;

class KyDevCommListener {
public:
    static constexpr int32_t kMessageSize = 8;
    static constexpr int32_t kMaxKey = 80;

    explicit KyDevCommListener(KyKeyboard* keyboard) : m_keyboard(keyboard) {}

    // Answers whether the message became a key change.
    bool onMessage(const uint8_t* data, int32_t size);

private:
    KyKeyboard* m_keyboard;
};
