/*
 * Turns raw pad and keyboard state into named axes and buttons for each player. Initialisation
 * reads the channel names from the input data, sizes every pad's state to match, then parses the
 * default mappings into binding lists, one per mapping set. Each tick evaluates the lists of the
 * active set, adds injected input and stores the values and edges that the queries later read. A
 * channel's index is shared by the name list, the hash list and every pad's state, so these are
 * rebuilt and cleared together.
 */
#include "KyInputManager.h"

#include "KyGamePad.h"
#include "KyHash.h"
#include "KyKeyboard.h"
#include "KyStartupParams.h"
#include "KySys.h"
#include "KyTickManager.h"

#include <algorithm>
#include <cstring>

namespace {
struct BindingKind {
    const char* prefix;
    int32_t type;
};
// The first matching prefix wins and only the start of the text is compared, so "Key/Space" and
// "Keyboard/Space" both count as keys.
constexpr BindingKind kKinds[] = {
    {"+Axis", KyInputManager::kPadAxisPositive},
    {"-Axis", KyInputManager::kPadAxisNegative},
    {"Button", KyInputManager::kPadButton},
    {"Key", KyInputManager::kKey},
};

void inputLogLine(const char* text) {
    if (KySys* sys = KySys::instance()) sys->printf("KyInputManager: %s\n", text);
}

// What one binding adds to an axis of pad p.
float axisAmount(const KyInputManager::KyBinding& b, int32_t pad, KyGamePad::KyController* c,
                 const KyKeyboard* keyboard) {
    switch (b.type) {
    case KyInputManager::kPadAxisPositive: return c ? std::max(c->getAxis(b.index), 0.0f) : 0.0f;
    // The sign is flipped so that a bound half-axis adds a positive amount: a reading of -0.7
    // yields 0.7, and a reading of 0.7 yields 0.
    case KyInputManager::kPadAxisNegative: return c ? -std::min(c->getAxis(b.index), 0.0f) : 0.0f;
    case KyInputManager::kPadButton: return c && c->isButtonDown(b.index) ? 1.0f : 0.0f;
    // The keyboard belongs to player 0 alone; key bindings on the other pads add nothing.
    case KyInputManager::kKey: return pad == 0 && keyboard && keyboard->isKeyDown(b.index) ? 1.0f : 0.0f;
    default: return 0.0f;
    }
}

// Whether one binding holds a button of pad p down.
bool buttonDown(const KyInputManager::KyBinding& b, int32_t pad, KyGamePad::KyController* c,
                const KyKeyboard* keyboard) {
    switch (b.type) {
    // An axis counts as a button only beyond half travel; exactly 0.5 is still up.
    case KyInputManager::kPadAxisPositive: return c && c->getAxis(b.index) > 0.5f;
    case KyInputManager::kPadAxisNegative: return c && c->getAxis(b.index) < -0.5f;
    case KyInputManager::kPadButton: return c && c->isButtonDown(b.index);
    case KyInputManager::kKey: return pad == 0 && keyboard && keyboard->isKeyDown(b.index);
    default: return false;
    }
}
}  // namespace

bool KyInputManager::init() {
    KyJsonContainer data;
    if (!s_dataSource)
        inputLogLine("no \"InputDB\" source installed; no input channels");
    else if (!s_dataSource(data))
        inputLogLine("\"InputDB\" is missing; no input channels");
    // Runs even with empty data: the manager then has no channels, and queries answer 0 or false.
    return initFromData(data, KyStartupParams::current().sku);
}

bool KyInputManager::initFromData(const KyJsonContainer& inputDB, const std::string& sku) {
    if (KyTickManager* tm = KyTickManager::instance()) tm->registerHandler(this, &KyInputManager::tick, "Input");
    // Kept because defaultMapping reads from it, both below and whenever applyPadMapping is called
    // later. The SKU must likewise be set before the mappings are applied.
    m_inputDB = inputDB;
    m_sku = sku;
    m_axisNames.clear();
    m_axisDefs.clear();
    m_buttonNames.clear();
    m_buttonHashes.clear();
    const KyJsonContainer& axes = m_inputDB["Axes"];
    for (int i = 0; i < axes.size(); ++i) {
        const KyJsonContainer& a = axes[i];
        m_axisNames.push_back(a["Name"].asString());
        m_axisDefs.push_back({hashFnv32(m_axisNames.back().c_str()), a["SmoothTime"].asFloat()});
    }
    const KyJsonContainer& buttons = m_inputDB["Buttons"];
    for (int i = 0; i < buttons.size(); ++i) {
        m_buttonNames.push_back(buttons[i]["Name"].asString());
        m_buttonHashes.push_back(hashFnv32(m_buttonNames.back().c_str()));
    }
    // The pads are sized before the mappings are applied, because applyMapping writes to them by
    // channel index. Assigning fresh states also drops old bindings, held buttons and smoothing
    // velocity.
    for (Pad& pad : m_pads) {
        pad.axes.assign(m_axisDefs.size(), KyAxisState());
        pad.buttons.assign(m_buttonHashes.size(), KyButtonState());
    }
    applyPadMapping(kGamePadSet);
    applyPadMapping(kKeyboardSet);
    return true;
}

void KyInputManager::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    m_inputDB.clear();
    for (Pad& pad : m_pads) {
        pad.axes.clear();
        pad.buttons.clear();
    }
    m_axisNames.clear();
    m_axisDefs.clear();
    m_buttonNames.clear();
    m_buttonHashes.clear();
}

// ---- Bindings ----

KyInputManager::KyBinding KyInputManager::parseBinding(const char* text) {
    KyBinding b;
    if (!text) return b;
    // The kind stands before the first slash and the channel name after it, as in "+Axis/"
    // followed by an axis name. Text without a slash gives the default binding.
    const char* slash = std::strchr(text, '/');
    if (!slash) return b;
    int32_t type = kNone;
    for (const BindingKind& k : kKinds)
        if (std::strncmp(text, k.prefix, std::strlen(k.prefix)) == 0) {
            type = k.type;
            break;
        }
    const char* name = slash + 1;
    if (type == kKey) {
        b.type = kKey;
        b.index = KyKeyboard::findKey(name);
        return b;
    }
    // Pad names become indexes here, once. If no game pad component exists yet, or it lacks the
    // name, the binding stays at its default until a mapping is applied again.
    const KyGamePad* pad = KyGamePad::instance();
    if (type == kNone || !pad) return b;
    const int32_t index = type == kPadButton ? pad->findButton(name) : pad->findAxis(name);
    if (index < 0) return b;
    b.type = type;
    b.index = index;
    return b;
}

KyInputManager::KyBindingList KyInputManager::parseBindingList(const KyJsonContainer& value) {
    // A single string fills slot 0, and an array fills slots in order with entries past
    // kMaxBindings dropped. A non-string entry leaves its own slot unbound without shifting the
    // later ones. Any other type gives an empty list.
    KyBindingList list{};
    if (value.getType() == KyJsonContainer::kString) {
        list[0] = parseBinding(value.asCString());
    } else if (value.getType() == KyJsonContainer::kArray) {
        const int n = std::min(value.size(), int(kMaxBindings));
        for (int i = 0; i < n; ++i)
            if (value[i].getType() == KyJsonContainer::kString) list[size_t(i)] = parseBinding(value[i].asCString());
    }
    return list;
}

const KyJsonContainer& KyInputManager::defaultMapping(int32_t set) const {
    const KyJsonContainer* table = &m_inputDB["DefaultMapping"]["Steam"];
    // A table for the SKU replaces the general one outright; the two are not merged, so it has to
    // hold the complete mapping.
    if (!m_sku.empty() && table->hasMember(m_sku)) table = &(*table)[m_sku];
    return (*table)[set == kGamePadSet ? "GamePad" : "Keyboard"];
}

void KyInputManager::applyPadMapping(int32_t set) {
    if (set != kGamePadSet && set != kKeyboardSet) return;
    applyMapping(set, defaultMapping(set));
}

void KyInputManager::applyMapping(int32_t set, const KyJsonContainer& mapping) {
    // The set is used as an array index below, so other values are turned away.
    if (set != kGamePadSet && set != kKeyboardSet) return;
    const KyJsonContainer& axes = mapping["Axes"];
    for (int m = 0; m < axes.numMembers(); ++m) {
        const std::string& name = axes.getMemberKey(m);
        const int32_t index = findAxisIndex(name.c_str());
        // Names unknown to the input data are skipped. Channels the mapping doesn't mention keep
        // their bindings in this set, while a mentioned axis has both directions replaced on every
        // pad.
        if (index < 0) continue;
        const KyJsonContainer& member = axes[name];
        const KyBindingList plus = parseBindingList(member["+"]);
        const KyBindingList minus = parseBindingList(member["-"]);
        for (Pad& pad : m_pads) {
            pad.axes[size_t(index)].positive[set] = plus;
            pad.axes[size_t(index)].negative[set] = minus;
        }
    }
    const KyJsonContainer& buttons = mapping["Buttons"];
    for (int m = 0; m < buttons.numMembers(); ++m) {
        const std::string& name = buttons.getMemberKey(m);
        const int32_t index = findButtonIndex(name.c_str());
        if (index < 0) continue;
        const KyBindingList list = parseBindingList(buttons[name]);
        for (Pad& pad : m_pads) pad.buttons[size_t(index)].bindings[set] = list;
    }
}

// ---- Tick ----

void KyInputManager::smooth(float& value, float& velocity, float target, float smoothTime, float step) {
    // A critically damped spring step, where k approximates exp(-x). The smooth time must be above
    // zero, which tick checks. From value 0 at rest toward target 1 with smooth time 0.2 and step
    // 0.1, omega is 10, x is 1 and k about 0.368; the value moves to about 0.26 and the velocity
    // to about 3.68.
    const float omega = 2.0f / smoothTime;
    const float x = omega * step;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = value - target;
    const float temp = (velocity + omega * change) * step;
    velocity = (velocity - omega * temp) * k;
    value = target + (change + temp) * k;
}

void KyInputManager::tick(float step) {
    KyGamePad* gamePad = KyGamePad::instance();
    const KyKeyboard* keyboard = KyKeyboard::instance();
    const int32_t m = m_activeMapping;
    for (int32_t p = 0; p < kPadCount; ++p) {
        Pad& pad = m_pads[size_t(p)];
        KyGamePad::KyController* c = gamePad ? gamePad->getController(p) : nullptr;
        for (size_t a = 0; a < pad.axes.size(); ++a) {
            KyAxisState& s = pad.axes[a];
            float plus = 0.0f, minus = 0.0f;
            for (const KyBinding& b : s.positive[m]) plus += axisAmount(b, p, c, keyboard);
            for (const KyBinding& b : s.negative[m]) minus += axisAmount(b, p, c, keyboard);
            // All bindings add up before the clamp, so a key (1) and a stick (0.6) in the same
            // direction give 1, and equal opposite inputs cancel to 0.
            const float target = std::clamp(plus - minus + s.injected, -1.0f, 1.0f);
            // Injected amounts last for one tick; a caller that wants a steady push must add it
            // again before each tick.
            s.injected = 0.0f;
            s.rawValue = target;
            const float smoothTime = m_axisDefs[a].smoothTime;
            if (smoothTime > 0.0f)
                smooth(s.value, s.velocity, target, smoothTime, step);
            else
                s.value = target;
        }
        for (KyButtonState& s : pad.buttons) {
            bool down = false;
            for (const KyBinding& b : s.bindings[m]) down = down || buttonDown(b, p, c, keyboard);
            const bool held = down || s.injected;
            // Both edges compare against the previous tick's held, so they must be computed before
            // it is overwritten. A button injected for a single tick reads pressed on that tick
            // and released on the next.
            s.pressed = held && !s.held;
            s.released = s.held && !held;
            s.held = held;
            s.injected = false;
        }
    }
}

// ---- Queries ----

int32_t KyInputManager::findAxisIndex(const char* name) const {
    if (!name) return -1;
    // Only hashes are compared, and the first match wins when a name appears twice.
    const uint32_t hash = hashFnv32(name);
    for (size_t i = 0; i < m_axisDefs.size(); ++i)
        if (m_axisDefs[i].nameHash == hash) return int32_t(i);
    return -1;
}

int32_t KyInputManager::findButtonIndex(const char* name) const {
    if (!name) return -1;
    const uint32_t hash = hashFnv32(name);
    for (size_t i = 0; i < m_buttonHashes.size(); ++i)
        if (m_buttonHashes[i] == hash) return int32_t(i);
    return -1;
}

KyInputManager::KyAxisState* KyInputManager::findAxis(int32_t pad, const char* name) {
    if (pad < 0 || pad >= kPadCount) return nullptr;
    const int32_t i = findAxisIndex(name);
    std::vector<KyAxisState>& axes = m_pads[size_t(pad)].axes;
    // The pointer reaches into the pad's vector, so it must not be kept across initFromData or
    // release, which rebuild or empty that vector.
    return i >= 0 && size_t(i) < axes.size() ? &axes[size_t(i)] : nullptr;
}

KyInputManager::KyButtonState* KyInputManager::findButton(int32_t pad, const char* name) {
    if (pad < 0 || pad >= kPadCount) return nullptr;
    const int32_t i = findButtonIndex(name);
    std::vector<KyButtonState>& buttons = m_pads[size_t(pad)].buttons;
    return i >= 0 && size_t(i) < buttons.size() ? &buttons[size_t(i)] : nullptr;
}

float KyInputManager::getAxisValue(int32_t pad, const char* name) {
    // An unknown name or a pad out of range reads as 0, the same as a centred axis.
    const KyAxisState* s = findAxis(pad, name);
    return s ? s->value : 0.0f;
}

float KyInputManager::getRawAxisValue(int32_t pad, const char* name) {
    const KyAxisState* s = findAxis(pad, name);
    // The clamped sum from the last tick before smoothing, with injected input included.
    return s ? s->rawValue : 0.0f;
}

bool KyInputManager::getButtonValue(int32_t pad, const char* name) {
    const KyButtonState* s = findButton(pad, name);
    return s && s->held;
}

bool KyInputManager::getButtonWasPressed(int32_t pad, const char* name) {
    const KyButtonState* s = findButton(pad, name);
    return s && s->pressed;
}

bool KyInputManager::getButtonWasReleased(int32_t pad, const char* name) {
    const KyButtonState* s = findButton(pad, name);
    return s && s->released;
}

void KyInputManager::addAxisInput(int32_t pad, const char* name, float amount) {
    // Calls between ticks accumulate: two of 0.4 make 0.8, which the next tick clamps together
    // with the bindings.
    if (KyAxisState* s = findAxis(pad, name)) s->injected += amount;
}

void KyInputManager::pressButton(int32_t pad, const char* name) {
    // Takes effect at the next tick; repeated calls before it count as one press.
    if (KyButtonState* s = findButton(pad, name)) s->injected = true;
}
