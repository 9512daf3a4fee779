#pragma once
// The base of the HUD's on-screen touch controls: it records the touches
// it is sent, counts as touched while a touch (a released one too, until
// the next tick) lies inside its "Touch Rect", and then hands this frame's
// input to the input manager once a tick whatever the number of fingers;
// it draws its "Texture Asset", or its "Pressed Texture Asset" while its
// input is active (centred under the finger when it has no normal
// picture). It works only with a single local player and for the control
// methods whose bit is on ("Enable for GamePad" 1, "Enable for Keyboard"
// 2, "Enable for Tilt" 4, "Enable for TouchA" 8, "Enable for TouchB" 16;
// the last three only on a machine with a touch screen). Main thread only.
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>
#include <map>

class KyParams;

class KyHUDOnScreenControlEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint32_t kTouchBits = 4 | 8 | 16;

    struct Touch {
        KyVector2 position{0.0f, 0.0f};  // screen fractions
        bool down = false;
    };

    KyHUDOnScreenControlEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onTouch(int32_t id, int32_t action, const KyVector2& position);
    void tick();
    void draw(bool layout);
    void drawLayout(bool selected);

    // Injects this frame's input into the input manager.
    virtual void applyInput() = 0;
    // Whether the control's input is active.
    virtual bool isPressed() const = 0;

    bool isActive() const;
    bool isTouched() const { return m_touched; }
    uint32_t getEffectiveMask() const { return m_effectiveMask; }
    int32_t getPadIndex() const { return m_padIndex; }
    size_t getTouchCount() const { return m_touches.size(); }
    KyRect getTouchRect() const;
    KyRect getImageRect() const;

protected:
    int32_t m_padIndex = 0;

private:
    KyRect m_imageRect{0.0f, 0.0f, 100.0f, 100.0f};
    KyRect m_touchRect{0.0f, 0.0f, 100.0f, 100.0f};
    KyUIImageProperty m_texture;
    KyUIImageProperty m_pressedTexture;
    bool m_flipX = false;
    bool m_flipY = false;
    KyUIAnchor m_anchor;
    uint32_t m_enableMask = 28;
    uint32_t m_effectiveMask = 28;
    KyVector2 m_lastTouch{0.0f, 0.0f};
    bool m_touched = false;
    std::map<int32_t, Touch> m_touches;
};
