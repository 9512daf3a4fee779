/*
 * Tracks the input device in use by listening to key and touch callbacks and by polling the pads
 * once per tick. Each source ends in a changed m_controlMethod, a queued event and, for keys and
 * pads, a new mapping set; input that matches the current method changes nothing. Pad polling also
 * keeps the last pad and a time per pad, which the disconnect handler uses to decide whether the
 * lost pad mattered. init() registers the callbacks and release() takes them back, so the two must
 * be paired.
 */
#include "KyControlMethodManager.h"

#include "KyEventManager.h"
#include "KyGamePad.h"
#include "KyInputManager.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KySettingsManager.h"
#include "KySys.h"
#include "KyTickManager.h"

#include <cmath>

KyControlMethodManager::Hooks& KyControlMethodManager::hooks() {
    static Hooks h;
    return h;
}

KyControlMethodManager::KyControlMethodManager() {
    m_eventMap.registerHandler("OnGamePadDisconnected", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // An event without an integer as its first parameter is taken to mean pad 0.
        onGamePadDisconnected(in.verifyNextType(KyParams::kInt) ? in.getInt() : 0);
    });
}

KyControlMethodManager::~KyControlMethodManager() { release(); }

bool KyControlMethodManager::init() {
    if (KyTouch* touch = KyTouch::instance()) touch->addCallback(this, 0);
    if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->addCallback(this, false);
    if (KyTickManager* tm = KyTickManager::instance())
        tm->registerHandler(this, &KyControlMethodManager::tick, KyTickPhase::Input);
    m_registered = true;
    KyInputManager* input = KyInputManager::instance();
    if (input) input->setActiveMapping(KyInputManager::kKeyboardSet);
    const KySys* sys = KySys::instance();
    if (sys && sys->touchPresent) {
        // The starting method is stored directly, not through setControlMethod, so no change event
        // is queued at start-up.
        m_controlMethod = kTouchBase;
    } else if (sys && sys->keyboardPresent) {
        m_controlMethod = kKeyboard;
    } else {
        m_controlMethod = kGamePad;
        if (input) input->setActiveMapping(KyInputManager::kGamePadSet);
    }
    return true;
}

void KyControlMethodManager::release() {
    // The flag lets the owner release early and the destructor call this again without
    // unregistering twice.
    if (!m_registered) return;
    m_registered = false;
    if (KyTouch* touch = KyTouch::instance()) touch->removeCallback(this);
    if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->removeCallback(this);
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
}

double KyControlMethodManager::now() {
    const KySys* sys = KySys::instance();
    return sys ? sys->getTime() : 0.0;
}

void KyControlMethodManager::queueChanged() {
    kyLog("KyControlMethodManager: OnControlMethodChanged to %d\n", m_controlMethod);
    if (KyEventManager* events = KyEventManager::instance())
        events->queueDelayedEvent(0.0f, false, "OnControlMethodChanged", KyParams());
}

bool KyControlMethodManager::setControlMethod(int32_t method) {
    if (method == m_controlMethod) return false;
    m_controlMethod = method;
    queueChanged();
    return true;
}

void KyControlMethodManager::onKeyPressed(int32_t) {
    // Further keys while the keyboard is already current stop here, so the mapping set is selected
    // only on a real switch.
    if (!setControlMethod(kKeyboard)) return;
    if (KyInputManager* input = KyInputManager::instance()) input->setActiveMapping(KyInputManager::kKeyboardSet);
}

void KyControlMethodManager::onTouchBegin(int32_t, const KyVector2&) {
    const KySettingsManager* settings = KySettingsManager::instance();
    // The setting is read at each touch, so a changed touch method takes effect with the next one:
    // a setting of 1 gives 2 + 1 = 3.
    setControlMethod(kTouchBase + (settings ? settings->getTouchMethod() : 0));
}

void KyControlMethodManager::tick(float) {
    KyGamePad* pads = KyGamePad::instance();
    if (!pads) return;
    bool anyActive = false;
    for (int32_t i = 0; i < kPadCount; ++i) {
        const KyGamePad::KyController* pad = pads->getController(i);
        if (!pad || !pad->connected) continue;
        bool active = pad->buttons != 0;
        for (float axis : pad->axes) active = active || std::fabs(axis) > kActivityThreshold;
        if (!active) continue;
        anyActive = true;
        m_lastPad = i;
        m_lastPadType = pad->isGamePad;
        // Refreshed on every active tick, even while the game pad is already current, because the
        // disconnect check below measures from it.
        m_activityTimes[size_t(i)] = now();
    }
    if (!anyActive || m_controlMethod == kGamePad) return;
    m_controlMethod = kGamePad;
    queueChanged();
    if (KyInputManager* input = KyInputManager::instance()) input->setActiveMapping(KyInputManager::kGamePadSet);
    m_gamePadSeen = true;
}

void KyControlMethodManager::onGamePadDisconnected(int32_t pad) {
    if (m_messageBoxOpen || m_controlMethod != kGamePad) return;
    // The last pad passes at once. Another pad must have a valid index, tested before the array is
    // read, and recent use: with pad 0 last, pad 2 used 4 s ago warns, but one used 12 s ago does
    // not.
    if (pad != m_lastPad && (pad < 0 || pad >= kPadCount || now() - m_activityTimes[size_t(pad)] >= kRecentUse))
        return;
    const std::map<std::string, std::string> params = {{"MB_HEADING", "GamePadDisconnected_Heading"},
                                                        {"MB_BUTTON_A", "Common_OK"},
                                                        {"MB_BODY", "GamePadDisconnected_Body"}};
    const int32_t box = openBox(params, [](const std::string&) {
        // The box may outlive the manager at shutdown.
        if (KyControlMethodManager* self = instance()) self->m_messageBoxOpen = false;
    });
    // Without a box the flag stays clear, so a later disconnect can try again.
    if (box <= 0) return;
    m_messageBoxOpen = true;
    kyLog("KyControlMethodManager: pad %d went away; message box %d\n", pad, box);
}

int32_t KyControlMethodManager::openBox(const std::map<std::string, std::string>& params, CloseCallback onClose) {
    return KyCareerMessageBox::show(hooks().showMessageBox, "SimpleA", params, std::move(onClose));
}
