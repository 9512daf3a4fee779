/*
 * Translates touch callbacks and polled pad buttons into events for the owner's entity tree.
 * Enabling joins the touch component, which then delivers touches and whose priority order decides
 * whether tick may poll. The send methods pack parameters in a fixed order that handlers must read
 * back in the same way.
 */
#include "KyUIInputUtil.h"

#include "KyEntity.h"
#include "KyHash.h"
#include "KyInputManager.h"
#include "KyParams.h"
#include "KyTickManager.h"
#include "KyUI.h"

namespace {
constexpr uint32_t kKyUIInputUtilTouchEvent = hashFnv32("OnUITouch");
constexpr uint32_t kKyUIInputUtilTouchSpecialEvent = hashFnv32("OnUITouchSpecial");
constexpr uint32_t kKyUIInputUtilGamePadEvent = hashFnv32("OnUIGamePad");
}  // namespace

KyUIInputUtil::KyUIInputUtil(KyEntity* owner) : m_owner(owner) { resetRepeatTimers(); }

// Leaves the touch component, which would otherwise keep a pointer to a destroyed callback.
KyUIInputUtil::~KyUIInputUtil() { disable(); }

void KyUIInputUtil::resetRepeatTimers() {
    for (auto& pad : m_repeatTimers)
        for (float& timer : pad) timer = m_firstRepeatDelay;
}

void KyUIInputUtil::enable() {
    if (m_enabled) return;
    m_enabled = true;
    if (KyTouch* touch = KyTouch::instance()) {
        touch->addCallback(this, uint32_t(m_priority));
        touch->setCallbackPriority(this, uint32_t(m_priority));
    }
    // Each timer restarts at the full first delay, so a countdown left from an earlier enable
    // cannot cause an early repeat.
    resetRepeatTimers();
}

void KyUIInputUtil::disable() {
    if (!m_enabled) return;
    m_enabled = false;
    if (KyTouch* touch = KyTouch::instance()) touch->removeCallback(this);
}

// While disabled the value is only stored; the next enable registers with it.
void KyUIInputUtil::setPriority(int32_t priority) {
    m_priority = priority;
    if (!m_enabled) return;
    if (KyTouch* touch = KyTouch::instance()) touch->setCallbackPriority(this, uint32_t(priority));
}

void KyUIInputUtil::tick(int32_t padMask) {
    const KyTouch* touch = KyTouch::instance();
    if (!m_enabled || !touch || !touch->isTopPriority(this)) return;
    if (padMask == 0) return;
    KyInputManager* input = KyInputManager::instance();
    if (!input) return;
    const KyTickManager* tm = KyTickManager::instance();
    // Without a tick manager the step is 0, so timers never run down and held buttons do not
    // repeat.
    const float dt = tm ? tm->getRealStep() : 0.0f;
    for (int32_t b = 0; b < KyUIButtonTable::kCount; ++b) {
        const KyUIButtonTable::Entry& button = KyUIButtonTable::kEntries[b];
        for (int32_t p = 0; p < kPadCount; ++p) {
            if ((padMask & (1 << p)) == 0) continue;
            const bool pressed = input->getButtonWasPressed(p, button.channel);
            const bool released = input->getButtonWasReleased(p, button.channel);
            const bool held = input->getButtonValue(p, button.channel);
            if (button.repeats) {
                float& timer = m_repeatTimers[p][b];
                if (held) {
                    timer -= dt;
                    // With steps of 0.125 s a timer goes 0.3, 0.175, 0.05, -0.075, so the fourth
                    // held tick repeats. It restarts at 0.15 without carrying the overshoot, and
                    // the next repeat comes two ticks later.
                    if (timer < 0.0f) {
                        timer = m_repeatInterval;
                        sendGamePad(b, true, p);
                        sendGamePad(b, false, p);
                        // The pair just sent stands for this frame; going on could send a second
                        // press for the same button.
                        continue;
                    }
                } else {
                    timer = m_firstRepeatDelay;
                }
            }
            // Press goes before release, so a tap within one frame arrives in order.
            if (pressed) sendGamePad(b, true, p);
            if (released) sendGamePad(b, false, p);
        }
    }
}

void KyUIInputUtil::sendGamePad(int32_t button, bool down, int32_t pad) {
    KyParams params;
    params.addInt(button);
    params.addBool(down);
    params.addInt(pad);
    m_owner->handleEventRecursive(kKyUIInputUtilGamePadEvent, params);
}

// Multiplies the point as a row vector by the inverse UI transform, with row 3 as the translation.
// Without a UI component the identity leaves the point unchanged.
void KyUIInputUtil::sendTouch(int32_t touch, int32_t action, const KyVector2& p) {
    const KyUI* ui = KyUI::instance();
    const KyMatrix& i = ui ? ui->getInverseTransform() : KyMatrix::kIdentity;
    const KyVector2 uiPoint(p.x * i.m[0][0] + p.y * i.m[1][0] + i.m[3][0], p.x * i.m[0][1] + p.y * i.m[1][1] + i.m[3][1]);
    KyParams params;
    params.addInt(touch);
    params.addInt(action);
    params.addVector2(uiPoint);
    m_owner->handleEventRecursive(kKyUIInputUtilTouchEvent, params);
}

void KyUIInputUtil::onTouchBegin(int32_t touch, const KyVector2& position) { sendTouch(touch, 0, position); }
void KyUIInputUtil::onTouchEnd(int32_t touch, const KyVector2& position) { sendTouch(touch, 1, position); }
void KyUIInputUtil::onTouchMove(int32_t touch, const KyVector2& position) { sendTouch(touch, 2, position); }

void KyUIInputUtil::onTouchSpecial(int32_t code) {
    KyParams params;
    params.addInt(code);
    m_owner->handleEventRecursive(kKyUIInputUtilTouchSpecialEvent, params);
}
