#pragma once
// The transition that animates its owner: "Fade" (alpha follows the
// progress), "Offset" (the owner slides from its shown place plus
// "HiddenOffset" to its shown place), "Boing" (the owner's scale springs
// from 0 to 1) and "OffsetBounce" (the slide follows the spring, so it
// overshoots and settles). "None" shows the owner at once and ignores every
// call. The spring ("AngularFrequency" in cycles per second,
// "DampingRatio") keeps running after the state has reached 2 or 0: the
// state follows the progress alone. The owner reads getAlpha when it draws.
// The shown place is the owner's local position when its load finished.
#include "KyTransitionBaseComponent.h"
#include "KyVector2.h"

// On a cache line of its own: a tick of a fade and the owner's draw then
// read one line (the base's state and durations, then the kind, progress
// and alpha right after them).
class alignas(64) KyTransitionComponent : public KyTransitionBaseComponent {
public:
    static const KyTypeRecord kTypeRecord;
    enum Transition : int32_t { kNone = 0, kFade = 1, kOffset = 2, kBoing = 3, kOffsetBounce = 4 };
    // Closer than this to its target, and slower, the spring stops there.
    static constexpr float kSpringSettle = 0.01f;

    // Properties after the base's: "Transition", "HiddenOffset",
    // "AngularFrequency", "DampingRatio".
    explicit KyTransitionComponent(KyEntity* owner);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Transition"; }
    void onLoadFinished() override;
    void onPostLoad() override;

    void tick(float dt) override;
    void transitionIn(bool force) override;
    void transitionOut(bool force) override;

    int32_t getTransition() const { return m_transition; }
    float getAlpha() const { return m_alpha; }
    float getProgress() const { return m_progress; }
    float getSpringPosition() const { return m_springPosition; }
    float getSpringVelocity() const { return m_springVelocity; }
    bool isSpringActive() const { return m_springActive; }
    // Neither moving nor springing: tick changes nothing then.
    bool isSettled() const { return !isMoving() && !m_springActive; }
    const KyVector2& getShownPosition() const { return m_shownPosition; }
    const KyVector2& getHiddenOffset() const { return m_hiddenOffset; }

private:
    bool acceptsCall(bool force) const;
    // The owner between its hidden (0) and shown (1) place.
    void placeOwner(float amount);
    void tickSpring(float dt);

    int32_t m_transition = kNone;
    float m_progress = 0.0f;
    float m_alpha = 0.0f;
    bool m_springActive = false;
    KyVector2 m_hiddenOffset{0.0f, 0.0f};
    float m_angularFrequency = 2.0f;
    float m_dampingRatio = 0.5f;
    KyVector2 m_shownPosition{0.0f, 0.0f};
    float m_springTarget = 0.0f;
    float m_springPosition = 0.0f;
    float m_springVelocity = 0.0f;
};
