#pragma once
// An invisible touch area that fires "Pressed" when touch 0 comes down
// inside its rectangle ("TouchX", "TouchY", "TouchWidth", "TouchHeight" in
// authoring pixels relative to the entity, then anchored). It decides in
// the "OnUITick" after the touch events of the frame: at most once per
// touch, on the frame of the touch-down, at the point where the finger is
// by then; a finger that slides in after touching down elsewhere does not
// press it, and a second touch-down before the up has been ticked is
// ignored. "Enable" and "Disable" switch it; while disabled it drops
// touches and does nothing on ticks.
#include "KyEntity.h"
#include "KyUIAnchor.h"
#include "KyUITouchState.h"
#include "KyVector2.h"

class KyParams;
class KyScriptComponent;

class KyUITouchButtonEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUITouchButtonEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onUITouch(const KyParams& params);
    void onUITick(const KyParams& params);

    // The touch rectangle in UI space, anchored.
    KyRect getTouchRect() const;
    // The layout view: the touch rectangle outlined in white when selected.
    void drawLayout(bool selected) const;
    bool isHeld() const { return m_touch.down; }

private:
    bool m_enabled = true;
    float m_touchX = 0.0f;
    float m_touchY = 0.0f;
    float m_touchWidth = 20.0f;
    float m_touchHeight = 10.0f;
    KyUIAnchor m_anchor;
    KyUITouchState m_touch;  // its current point is the touch point
    KyScriptComponent* m_script;
};
