#include "KyKeyboard.h"

#include <algorithm>

KyKeyboard::~KyKeyboard() {
    if (s_instance == this) s_instance = nullptr;
}

void KyKeyboard::addCallback(Callback* listener, bool devOnly) {
    if (devOnly || !listener) return;
    m_callbacks.push_back(listener);
}

void KyKeyboard::removeCallback(Callback* listener) {
    auto it = std::find(m_callbacks.begin(), m_callbacks.end(), listener);
    if (it != m_callbacks.end()) m_callbacks.erase(it);
}

bool KyKeyboard::hasCallback(const Callback* listener) const {
    return std::find(m_callbacks.begin(), m_callbacks.end(), listener) != m_callbacks.end();
}

void KyKeyboard::deliverKeyPressed(int32_t key) { deliver(key, true); }
void KyKeyboard::deliverKeyReleased(int32_t key) { deliver(key, false); }

void KyKeyboard::deliver(int32_t key, bool pressed) {
    if (key >= 0 && key < kKeyCount) m_down[key] = pressed;
    const std::vector<Callback*> listeners = m_callbacks;
    for (Callback* c : listeners) {
        if (!hasCallback(c)) continue;
        if (pressed)
            c->onKeyPressed(key);
        else
            c->onKeyReleased(key);
    }
}
