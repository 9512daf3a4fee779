#include "KyBoatTransformAnim.h"

#include "KyAlEventInstance.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"

#include <algorithm>

void KyBoatTransformAnim::setControl(KyAnimationControl* control) {
    m_control = control;
    applyTime();
}

void KyBoatTransformAnim::applyTime() {
    // Held like the turn clip: position 1 is the last frame. Set directly, so
    // a looping control does not wrap the open pose back to the first one.
    if (m_control && m_control->animation) m_control->localTime = m_position * m_control->animation->getEndTime();
}

void KyBoatTransformAnim::play(KyAudioEvent& sound, const std::string& name) {
    if (name.empty() || !sound.create(name.c_str())) return;
    if (KyAlEventInstance* instance = sound.getInstance()) instance->start();
}

void KyBoatTransformAnim::tick(float dt, bool open, float transformTime, bool localHuman) {
    const float previous = m_position;
    const float step = transformTime > 0.0f ? dt / transformTime : 1.0f;
    m_position = std::clamp(previous + (open ? step : -step), 0.0f, 1.0f);
    applyTime();
    if (!localHuman) return;
    if (open) {
        if (previous == 0.0f && m_position > 0.0f) play(m_openSound, m_openSfx);
    } else {
        m_openSound.release();
        if (previous == 1.0f && m_position < 1.0f) play(m_closeSound, m_closeSfx);
    }
}

void KyBoatTransformAnim::releaseSounds() {
    m_openSound.release();
    m_closeSound.release();
}
