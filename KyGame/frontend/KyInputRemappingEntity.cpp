/*
 * Captures one input from a pad or keyboard, stores it as a text binding for a control, and turns
 * stored bindings back into captions. startCapture marks every input as held, opens the message
 * box and registers tickCapture, which then polls the chosen device on each Decision tick. The
 * held marks are cleared as inputs are seen released, and the first unmarked input that is down
 * goes through bind to the settings manager. endCapture undoes what startCapture set up and is the
 * common exit for success, Escape and release of the entity. getText reads the settings manager
 * afresh, so it needs no notice of a change.
 */
#include "KyInputRemappingEntity.h"

#include "KyLog.h"
#include "KyParams.h"
#include "KyPopupManager.h"
#include "KyScriptComponent.h"
#include "KySettingsManager.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStaticStringEnumProperty.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"

#include <algorithm>
#include <cstring>

namespace {
const KyStaticIntEnumProperty::Entry kRemapInputTypes[] = {
    {"GamePad", KyInputRemappingEntity::kGamePad}, {"Keyboard", KyInputRemappingEntity::kKeyboard}, {nullptr, 0}};

// The settings manager's controls, ended by a null entry for the property.
struct RemapChannelTable {
    // One slot more than there are controls: the initialiser nulls them all and the copy leaves
    // the last one null as the end mark.
    const char* names[KySettingsManager::kControlCount + 1] = {};
    RemapChannelTable() { std::copy(KySettingsManager::kControlNames.begin(), KySettingsManager::kControlNames.end(), names); }
};
// Built on first use and kept for the rest of the run, so the array handed to the "Channel"
// property stays at one address.
const RemapChannelTable& remapChannels() {
    static const RemapChannelTable table;
    return table;
}

bool isRemapChannel(const std::string& channel) {
    for (const char* name : KySettingsManager::kControlNames)
        if (channel == name) return true;
    return false;
}

// Without a string table the id is returned with "@" in front, so a caption still shows which text
// was wanted.
std::string remapString(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id.c_str()) : "@" + id;
}

// Writes `rest` only on a match, so callers can try several prefixes with one variable: "Key/F1"
// with the prefix "Key/" leaves "F1".
bool startsWith(const std::string& text, const char* prefix, std::string& rest) {
    const size_t n = std::strlen(prefix);
    if (text.compare(0, n, prefix) != 0) return false;
    rest = text.substr(n);
    return true;
}

constexpr float kCaptureThreshold = 0.5f;
}  // namespace

const KyTypeRecord KyInputRemappingEntity::kTypeRecord{"KyInputRemappingEntity", &KyGameTextBaseEntity::kTypeRecord};

KyInputRemappingEntity::KyInputRemappingEntity() {
    KyProperties& p = getProperties();
    p.add(new KyStaticIntEnumProperty("Input Type", m_inputType, kRemapInputTypes));
    p.add(new KyStaticStringEnumProperty("Channel", m_channel, remapChannels().names));
    p.add(new KyStringProperty("Message Box Heading", m_messageBoxHeading));
    p.add(new KyStringProperty("Message Box Body", m_messageBoxBody));
    p.add(new KyStringProperty("Unassigned String", m_unassignedString));
    m_script->addInputPlug("Start", KyParamDecl(), [this](const KyParams&) {
        startCapture();
        return KyRetVal::none();
    });
}

// The tick registration points at this object, so a capture still running has to be taken off the
// tick manager before the object goes.
KyInputRemappingEntity::~KyInputRemappingEntity() {
    if (m_capturing)
        if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandler(this, KyTickPhase::Decision);
}

// The pad binding "-Axis/X" becomes the text of "Control_Image_Axis", a space, the text of
// "Control_Axis_X" and then the binding's own first character, "-". A binding in no known form
// comes back unchanged, which also keeps an empty one empty; an unknown input type gives an empty
// text.
std::string KyInputRemappingEntity::bindingText(int32_t inputType, const std::string& binding) {
    std::string name;
    if (inputType == kGamePad) {
        if (startsWith(binding, "+Axis/", name) || startsWith(binding, "-Axis/", name))
            return remapString("Control_Image_Axis") + " " + remapString("Control_Axis_" + name) + binding[0];
        if (startsWith(binding, "Button/", name))
            return remapString("Control_Image_Button") + " " + remapString("Control_Button_" + name);
        return binding;
    }
    if (inputType == kKeyboard) {
        if (startsWith(binding, "Key/", name)) {
            const std::string id = "Control_Key_" + name;
            const KyStringDB* strings = KyStringDB::instance();
            return remapString("Control_Image_Key") + " " +
                   (strings && strings->hasString(id.c_str()) ? remapString(id) : name);
        }
        return binding;
    }
    return std::string();
}

std::string KyInputRemappingEntity::getText() {
    m_text.clear();
    if (const KySettingsManager* settings = KySettingsManager::instance()) {
        if (m_inputType == kGamePad)
            m_text = bindingText(m_inputType, settings->getGamePadMapEntry(m_channel.c_str()));
        else if (m_inputType == kKeyboard)
            m_text = bindingText(m_inputType, settings->getKeyboardMapEntry(m_channel.c_str()));
    }
    // Reached with an empty text when there is no settings manager, the input type is unknown or
    // the control has no binding.
    if (m_text.empty()) m_text = remapString(m_unassignedString);
    return m_text;
}

// All refusals come before m_capturing is set, so a refused start opens no message box and
// registers no handler.
bool KyInputRemappingEntity::startCapture() {
    if (m_capturing) return false;
    if (!isRemapChannel(m_channel)) {
        kyLog("controls: '%s' is no control; nothing to rebind\n", m_channel.c_str());
        return false;
    }
    if (m_inputType == kGamePad) {
        KyGamePad* pads = KyGamePad::instance();
        if (!pads || !pads->isAnyConnected()) {
            kyLog("controls: no game pad is connected; %s keeps its binding\n", m_channel.c_str());
            return false;
        }
    }
    m_capturing = true;
    if (KyPopupManager* popups = KyPopupManager::instance()) {
        KyPopupManager::KyPopupParams params;
        params.typeName = "SimpleWait";
        params.macros["MB_HEADING"] = m_messageBoxHeading;
        params.macros["MB_BODY"] = m_messageBoxBody;
        m_messageBoxId = popups->showMessageBox(params, nullptr);
    }
    // A set bit, or a 1 in m_keyHeld, means "not seen released since the capture began". Starting
    // from zero instead would let the press that triggered "Start" be bound on the first tick.
    std::fill(std::begin(m_axisMask), std::end(m_axisMask), ~0u);
    std::fill(std::begin(m_buttonMask), std::end(m_buttonMask), ~0u);
    std::fill(std::begin(m_keyHeld), std::end(m_keyHeld), uint8_t(1));
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyInputRemappingEntity::tickCapture, KyTickPhase::Decision);
    return true;
}

// May be called with no capture running, as onPreRelease does: an id of 0 means there is no box to
// close, and the handler is removed only while m_capturing is still set, so that flag is cleared
// last.
void KyInputRemappingEntity::endCapture() {
    if (m_messageBoxId != 0)
        if (KyPopupManager* popups = KyPopupManager::instance()) popups->closePopup(m_messageBoxId);
    m_messageBoxId = 0;
    if (m_capturing)
        if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandler(this, KyTickPhase::Decision);
    m_capturing = false;
}

// Polls every pad and fills `binding` with the first new input. A stick resting at 0.8 when the
// capture starts has its bit set and is skipped; a later reading of 0.2 clears the bit, and the
// next 0.8 yields "+Axis/" and the axis name.
bool KyInputRemappingEntity::takePadInput(std::string& binding) {
    KyGamePad* pads = KyGamePad::instance();
    if (!pads) return false;
    const std::vector<KyGamePad::KyAxisName>& axes = pads->getAxisNames();
    const std::vector<KyGamePad::KyButtonName>& buttons = pads->getButtonNames();
    // Each pad has one 32-bit mask for axes and one for buttons, so inputs from index 32 on are
    // not polled; shifting 1u by 32 would be undefined.
    const int32_t axisCount = std::min(int32_t(axes.size()), 32);
    const int32_t buttonCount = std::min(int32_t(buttons.size()), 32);
    for (int32_t p = 0; p < KyGamePad::kControllerCount; ++p) {
        const KyGamePad::KyController* pad = pads->getController(p);
        if (!pad) continue;
        for (int32_t a = 0; a < axisCount; ++a) {
            const uint32_t bit = 1u << a;
            const float value = pad->getAxis(a);
            // Exactly 0.5 still counts as released. The mask bit covers both directions, so a held
            // stick that swings from 0.8 to -0.8 between two ticks stays held until a reading near
            // the centre is seen.
            if (value > kCaptureThreshold || value < -kCaptureThreshold) {
                if (m_axisMask[p] & bit) continue;
                binding = std::string(value > 0.0f ? "+Axis/" : "-Axis/") + axes[size_t(a)].name;
                return true;
            }
            m_axisMask[p] &= ~bit;
        }
        for (int32_t b = 0; b < buttonCount; ++b) {
            const uint32_t bit = 1u << b;
            if (!pad->isButtonDown(b)) {
                m_buttonMask[p] &= ~bit;
                continue;
            }
            if (m_buttonMask[p] & bit) continue;
            binding = std::string("Button/") + buttons[size_t(b)].name;
            return true;
        }
    }
    return false;
}

// Works like takePadInput with one byte per key. When several new keys are down in the same tick,
// the lowest key index wins.
bool KyInputRemappingEntity::takeKeyInput(std::string& binding) {
    const KyKeyboard* keyboard = KyKeyboard::instance();
    if (!keyboard) return false;
    for (int32_t k = 0; k < KyKeyboard::kKeyCount; ++k) {
        if (!keyboard->isKeyDown(k)) {
            m_keyHeld[k] = 0;
            continue;
        }
        if (m_keyHeld[k] || k == kCancelKey) continue;
        binding = std::string("Key/") + KyKeyboard::getKeyName(k);
        return true;
    }
    return false;
}

// Anything but the pad type goes to the keyboard map; tickCapture gets here only for the two known
// types.
void KyInputRemappingEntity::bind(const std::string& binding) {
    KySettingsManager* settings = KySettingsManager::instance();
    if (!settings) return;
    if (m_inputType == kGamePad)
        settings->setGamePadMapEntry(m_channel.c_str(), binding);
    else
        settings->setKeyboardMapEntry(m_channel.c_str(), binding);
}

void KyInputRemappingEntity::tickCapture(float) {
    if (!m_capturing) return;
    // Escape, pressed after the capture began, gives up without binding.
    if (const KyKeyboard* keyboard = KyKeyboard::instance()) {
        // Checked before the device is polled, so Escape also ends a pad capture. An Escape
        // already down at the start counts only after it has been seen up once.
        if (!keyboard->isKeyDown(kCancelKey)) {
            m_keyHeld[kCancelKey] = 0;
        } else if (!m_keyHeld[kCancelKey]) {
            kyLog("controls: %s keeps its binding (Escape)\n", m_channel.c_str());
            endCapture();
            return;
        }
    }
    std::string binding;
    // An unknown input type takes nothing, so such a capture runs until Escape or the entity's
    // release.
    const bool taken = m_inputType == kGamePad    ? takePadInput(binding)
                       : m_inputType == kKeyboard ? takeKeyInput(binding)
                                                  : false;
    if (!taken) return;
    kyLog("controls: %s on the %s is now %s\n", m_channel.c_str(), m_inputType == kGamePad ? "game pad" : "keyboard",
          binding.c_str());
    bind(binding);
    endCapture();
}
