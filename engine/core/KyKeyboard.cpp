/*
 * Collects key changes from any thread in m_events and hands them to the main thread: tick takes
 * the batch out and passes each change to deliver, which updates m_down and calls the listeners.
 * init must run before queued changes are applied, since it registers tick. release must come
 * before destruction, because the destructor clears the instance pointer but does not unregister
 * the handler.
 */
#include "KyKeyboard.h"

#include "KyTickManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// The position is the key index, so "SHIFT" must stay at 57 and "ALT" at 58 to match kKeyShift and
// kKeyAlt; the assert below checks the count, not the order.
constexpr const char* kKeyNames[] = {
    "NONE",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "BACK", "ENTER", "SPACE", "TAB",
    "COMMA", "PERIOD", "MINUS", "PLUS", "APOSTROPHE", "SEMICOLON", "SLASH", "GRAVE", "BACKSLASH",
    "LEFT BRACKET", "RIGHT BRACKET",
    "LEFT", "RIGHT", "UP", "DOWN", "CENTER",
    "SHIFT", "ALT", "CONTROL", "ESCAPE", "SCROLL", "PAUSE",
    "INSERT", "DELETE", "HOME", "END", "PRIOR", "NEXT",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
static_assert(std::size(kKeyNames) == KyKeyboard::kKeyCount);
}  // namespace

KyKeyboard::~KyKeyboard() {
    // The test keeps a keyboard that has since taken over as the instance.
    if (s_instance == this) s_instance = nullptr;
}

bool KyKeyboard::init() {
    s_instance = this;
    if (KyTickManager* tm = KyTickManager::instance()) tm->registerHandler(this, &KyKeyboard::tick, "Input");
    return true;
}

void KyKeyboard::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    if (s_instance == this) s_instance = nullptr;
}

void KyKeyboard::resetInstance() {
    if (s_instance == this) s_instance = nullptr;
}

void KyKeyboard::addCallback(Callback* listener, bool devOnly) {
    if (devOnly || !listener) return;
    // A listener added twice has two entries, is called twice per change and needs two removals.
    m_callbacks.push_back({listener, 0});
    recomputeTopPriority();
}

void KyKeyboard::removeCallback(Callback* listener) {
    auto it = std::find_if(m_callbacks.begin(), m_callbacks.end(),
                           [listener](const Entry& e) { return e.callback == listener; });
    if (it != m_callbacks.end()) m_callbacks.erase(it);
    recomputeTopPriority();
}

bool KyKeyboard::hasCallback(const Callback* listener) const {
    return std::any_of(m_callbacks.begin(), m_callbacks.end(),
                       [listener](const Entry& e) { return e.callback == listener; });
}

void KyKeyboard::recomputeTopPriority() {
    m_topPriority = 0;
    for (const Entry& e : m_callbacks) m_topPriority = std::max(m_topPriority, e.priority);
}

void KyKeyboard::queue(int32_t key, bool down) {
    // tick indexes its changed array with the key unchecked and relies on this test.
    if (key <= kKeyNone || key >= kKeyCount) return;
    std::lock_guard<std::mutex> lock(m_eventMutex);
    m_events.push_back({key, down});
}

void KyKeyboard::tick(float) {
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        // m_applying was emptied by the last tick, so the swap leaves m_events empty and holds the
        // lock only briefly.
        m_applying.swap(m_events);
    }
    // A key changes once a tick: a press and its release queued between two
    // ticks hold the key down for one tick, so whoever reads the key state
    // once a tick sees every tap. Later changes of a key wait, in order.
    bool changed[kKeyCount] = {};
    m_waiting.clear();
    for (const Event& e : m_applying) {
        // With A down, A up, B down queued, this tick delivers A down and B down, and A up waits.
        if (changed[e.key]) {
            m_waiting.push_back(e);
            continue;
        }
        changed[e.key] = true;
        deliver(e.key, e.down);
    }
    m_applying.clear();
    if (m_waiting.empty()) return;
    std::lock_guard<std::mutex> lock(m_eventMutex);
    // Held changes go ahead of those queued during delivery: a held A up followed by a new A down
    // must stay in that order, or the key would end up released.
    m_waiting.insert(m_waiting.end(), m_events.begin(), m_events.end());
    m_events.swap(m_waiting);
    m_waiting.clear();
}

void KyKeyboard::deliverKeyPressed(int32_t key) { deliver(key, true); }
void KyKeyboard::deliverKeyReleased(int32_t key) { deliver(key, false); }

void KyKeyboard::deliver(int32_t key, bool pressed) {
    if (key >= 0 && key < kKeyCount) m_down[key] = pressed;
    // Works on a copy because a listener may add or remove entries, which would invalidate a loop
    // over m_callbacks. The old state is not compared, so a repeated press is reported again.
    std::vector<Callback*> listeners;
    listeners.reserve(m_callbacks.size());
    for (const Entry& e : m_callbacks)
        if (e.priority == m_topPriority) listeners.push_back(e.callback);
    for (Callback* c : listeners) {
        // Compares pointers only, so a listener removed and destroyed by an earlier one is not
        // touched.
        if (!hasCallback(c)) continue;
        if (pressed)
            c->onKeyPressed(key);
        else
            c->onKeyReleased(key);
    }
}

int32_t KyKeyboard::findKey(const char* name) {
    if (!name) return kKeyNone;
    for (int32_t i = 0; i < kKeyCount; ++i)
        if (std::strcmp(kKeyNames[i], name) == 0) return i;
    return kKeyNone;
}

const char* KyKeyboard::getKeyName(int32_t key) {
    return key >= 0 && key < kKeyCount ? kKeyNames[key] : "";
}
