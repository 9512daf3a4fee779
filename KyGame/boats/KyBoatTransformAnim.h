#pragma once
// The boat opening while it holds boost energy (or its driver's stunt runs)
// and closing again, in particular after the finish: a position in [0, 1]
// that a full open or close crosses in "Transform Time" seconds and that
// holds the transform clip at that fraction of its last frame. A local player's
// boat hears it: the open sound starts as the boat leaves fully closed, the
// close sound as it leaves fully open, and closing cuts the open sound.
// Main thread (the boat's decision tick).
#include "KyAudioEvent.h"

#include <string>

class KyAnimationControl;

class KyBoatTransformAnim {
public:
    KyBoatTransformAnim() = default;
    KyBoatTransformAnim(const KyBoatTransformAnim&) = delete;
    KyBoatTransformAnim& operator=(const KyBoatTransformAnim&) = delete;

    // One decision tick. open: the boat wants to be open; transformTime in
    // s (not above 0: the move is instant); sounds only when localHuman.
    void tick(float dt, bool open, float transformTime, bool localHuman);
    // The clip held at the position (null: none); its time is set at once.
    void setControl(KyAnimationControl* control);
    KyAnimationControl* getControl() const { return m_control; }
    // Event names without the "event:/" prefix; empty plays nothing.
    void setSounds(const std::string& openSfx, const std::string& closeSfx) {
        m_openSfx = openSfx;
        m_closeSfx = closeSfx;
    }
    void releaseSounds();

    float getPosition() const { return m_position; }
    bool hasOpenSound() const { return m_openSound.getInstance() != nullptr; }
    bool hasCloseSound() const { return m_closeSound.getInstance() != nullptr; }

private:
    void applyTime();
    static void play(KyAudioEvent& sound, const std::string& name);

    KyAnimationControl* m_control = nullptr;  // held by the boat's models
    float m_position = 0.0f;
    std::string m_openSfx, m_closeSfx;
    KyAudioEvent m_openSound, m_closeSound;
};
