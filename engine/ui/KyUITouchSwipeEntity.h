#pragma once
// An invisible touch area that recognises a swipe of touch 0 starting inside
// "Touch Rect" (authoring pixels relative to the entity, then anchored) and
// fires "Left", "Right", "Up" or "Down" while the finger is still down, as
// soon as the displacement from the touch-down point, measured in the
// entity's local authoring pixels, passes "Touch Delta" (strictly).
// Horizontal directions are tested first; y grows downwards. A direction
// whose output has no connection does not end the gesture: the next
// direction is tested, and later frames go on. At most one direction fires
// per touch. "Enable" and "Disable" switch it.
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUITouchState.h"
#include "KyVector2.h"

#include <cstdint>

class KyParams;
class KyScriptComponent;

class KyUITouchSwipeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUITouchSwipeEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onUITouch(const KyParams& params);
    void onUITick(const KyParams& params);
    // Fires the output with empty parameters only when it has a connection;
    // true when it fired.
    bool fireIfConnected(const char* output);

    // The layout view: the touch rectangle outlined in white when selected.
    void drawLayout(bool selected) const;
    KyRect getTouchRect() const;

    // 0 idle, 1 armed (the touch started inside).
    int32_t getSwipeState() const { return m_swipeState; }

private:
    bool m_enabled = true;
    KyRect m_touchRect;
    KyUIAnchor m_anchor;
    float m_touchDelta = 50.0f;
    KyUITouchState m_touch;
    int32_t m_swipeState = 0;
    KyScriptComponent* m_script;
};
