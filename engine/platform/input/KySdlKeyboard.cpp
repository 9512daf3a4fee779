/*
 * Translates SDL scancodes into key indices through a table built at compile time and passes
 * presses and releases on to the base keyboard. Both directions use the same lookup, where 0 means
 * no key, so an unmapped scancode causes neither a press nor a release.
 */
#include "KySdlKeyboard.h"

#include "KyDevHostComm.h"

#include <SDL_scancode.h>

#include <array>

namespace {
struct ScancodeKey {
    SDL_Scancode scancode;
    int32_t key;
};
// Keys by what a US layout prints on them; both Shift, Alt and Control keys
// are one key each, and the keypad's Enter is Enter.
constexpr ScancodeKey kNamedKeys[] = {
    {SDL_SCANCODE_0, 1},
    {SDL_SCANCODE_BACKSPACE, 37}, {SDL_SCANCODE_RETURN, 38}, {SDL_SCANCODE_KP_ENTER, 38},
    {SDL_SCANCODE_SPACE, 39}, {SDL_SCANCODE_TAB, 40},
    {SDL_SCANCODE_COMMA, 41}, {SDL_SCANCODE_PERIOD, 42}, {SDL_SCANCODE_MINUS, 43}, {SDL_SCANCODE_EQUALS, 44},
    {SDL_SCANCODE_APOSTROPHE, 45}, {SDL_SCANCODE_SEMICOLON, 46}, {SDL_SCANCODE_SLASH, 47},
    {SDL_SCANCODE_GRAVE, 48}, {SDL_SCANCODE_BACKSLASH, 49}, {SDL_SCANCODE_LEFTBRACKET, 50},
    {SDL_SCANCODE_RIGHTBRACKET, 51},
    {SDL_SCANCODE_LEFT, 52}, {SDL_SCANCODE_RIGHT, 53}, {SDL_SCANCODE_UP, 54}, {SDL_SCANCODE_DOWN, 55},
    {SDL_SCANCODE_LSHIFT, 57}, {SDL_SCANCODE_RSHIFT, 57}, {SDL_SCANCODE_LALT, 58}, {SDL_SCANCODE_RALT, 58},
    {SDL_SCANCODE_LCTRL, 59}, {SDL_SCANCODE_RCTRL, 59}, {SDL_SCANCODE_ESCAPE, 60},
    {SDL_SCANCODE_SCROLLLOCK, 61}, {SDL_SCANCODE_PAUSE, 62},
    {SDL_SCANCODE_INSERT, 63}, {SDL_SCANCODE_DELETE, 64}, {SDL_SCANCODE_HOME, 65}, {SDL_SCANCODE_END, 66},
    {SDL_SCANCODE_PAGEUP, 67}, {SDL_SCANCODE_PAGEDOWN, 68},
};

// Entries not written stay 0, which the handlers take as no key. The loops rely on SDL numbering 1
// to 9, A to Z and F1 to F12 in unbroken runs: C is SDL_SCANCODE_A + 2 and becomes key 13.
constexpr std::array<int32_t, SDL_NUM_SCANCODES> buildTable() {
    std::array<int32_t, SDL_NUM_SCANCODES> table{};
    for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_1 + i] = 2 + i;    // "1".."9"
    for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = 11 + i;  // "A".."Z"
    for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F1 + i] = 69 + i;  // "F1".."F12"
    for (const ScancodeKey& k : kNamedKeys) table[k.scancode] = k.key;
    return table;
}
constexpr std::array<int32_t, SDL_NUM_SCANCODES> kScancodeToKey = buildTable();
}  // namespace

int32_t KySdlKeyboard::keyForScancode(int32_t scancode) {
    // The bounds test must come first because the number indexes the array directly; negative or
    // too large values give 0.
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? kScancodeToKey[scancode] : 0;
}

void KySdlKeyboard::onKeyDown(int32_t scancode, bool repeat) {
    // A held key thus sends one keyDown however long it auto-repeats.
    if (repeat) return;
    if (const int32_t key = keyForScancode(scancode)) keyDown(key);
}

void KySdlKeyboard::onKeyUp(int32_t scancode) {
    if (const int32_t key = keyForScancode(scancode)) keyUp(key);
}

bool KySdlKeyboard::init() {
    if (KyDevHostComm::instance()) m_devListener = std::make_unique<KyDevCommListener>(this);
    return KyKeyboard::init();
}
