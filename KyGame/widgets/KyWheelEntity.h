#pragma once
// A turning choice wheel: a vertical strip of swatches that wraps round
// endlessly, the selected swatch at the middle of "Clip Rect". The pad's Up
// and Down (while focused) step the selection, one slot each, and the strip
// settles on it the short way round the wrap; a finger that goes down
// inside "Touch Rect" drags the strip (with "Rotation Lag"), the selection
// following the swatch at the middle, and on release the selection jumps to
// where the strip would be a quarter second later. Left and Right fire
// "NavLeft" and "NavRight". The subclass owns the swatches and where the
// selection is kept.
//
// A wheel without swatches, or with a "Swatch Spacing" of 0 or below, draws
// nothing and changes no selection; its transition still runs. A
// "Rotation Lag" of 0 or below puts the strip where it is going at once.
//
// One draw queues one translucent command whose copied block holds all
// that the render thread reads (transforms, clip, mask and swatches); the
// render thread never reads the entity. Main thread only otherwise.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>
#include <vector>

class KyParams;
class KyScriptComponent;
class KyTexture;
class KyTransitionComponent;

class KyWheelEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // How far ahead a released drag looks for its swatch, in seconds.
    static constexpr float kReleaseLookAhead = 0.25f;

    struct Hooks {
        // Plays UI sound `sound` of the game utility (0: "UI/Navigate").
        KyHook<void(int32_t sound)> playUISound{"KyWheelEntity.playUISound"};
    };
    static Hooks& hooks();

    // One swatch as drawn: its rectangle in UI screen fractions, its
    // texture and its colour.
    struct Swatch {
        KyRect rect;
        KyTexture* texture = nullptr;
        KyColor color{255, 255, 255, 255};
    };
    // The head of the draw command's block; `count` swatches follow it.
    struct DrawHead {
        KyMatrix screen;     // the 2D stack's top: UI space to screen fractions
        KyMatrix toClip;     // screen times the 2D shapes' clip conversion
        KyRect clip;         // the clip rect in UI space
        KyTexture* mask = nullptr;
        int32_t count = 0;
    };
    struct Frame {
        DrawHead head;
        std::vector<Swatch> swatches;
    };

    KyWheelEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    virtual int32_t getSwatchCount() = 0;
    virtual void getSwatchColor(KyColor& out, int32_t index) = 0;
    virtual KyTexture* getSwatchTexture(int32_t index) = 0;
    virtual int32_t getSelectedIndex() = 0;
    virtual void setSelectedIndex(int32_t index) = 0;

    // n into [0, swatch count); 0 without swatches.
    int32_t wrapIndex(int32_t n);
    // The slot a strip offset stands for: offset / spacing rounded half
    // away from zero (0 for a spacing of 0 or below).
    int32_t slotOf(float offset) const;

    // The swatches the next draw at `alpha` shows; false when it shows none.
    bool buildFrame(float alpha, Frame& out);
    void draw(float alpha);
    void drawLayout(bool selected);
    // What the render thread runs on a command block.
    static void drawCallback(void* data);

    void onUITick(float dt);
    // index: touch index; kind 0 down, 1 up, 2 move; at: normalised UI point.
    void onUITouch(int32_t index, int32_t kind, const KyVector2& at);
    void onUIGamePad(int32_t channel, bool pressed);

    float getRotation() const { return m_rotation; }
    float getRotationVelocity() const { return m_rotationVelocity; }
    // Puts the strip at `rotation` moving at `velocity` (units a second).
    void placeStrip(float rotation, float velocity) {
        m_rotation = rotation;
        m_rotationVelocity = velocity;
    }
    bool isDragging() const { return m_dragging != 0; }
    bool isTouchHeld() const { return m_touchHeld; }
    const KyVector2& getTouchPoint() const { return m_touchPoint; }
    float getSwatchSpacing() const { return m_swatchSpacing; }
    KyScriptComponent* getScript() const { return m_script; }
    KyTransitionComponent* getTransition() const { return m_transition; }

protected:
    void fireNavigation(const char* output);
    void setFocus();
    // A rect of layout units in screen fractions, anchored.
    KyRect toScreen(const KyRect& local) const;
    float damp(float target, float dt);

    KyScriptComponent* m_script;
    KyTransitionComponent* m_transition;
    KyUIAnchor m_anchor;
    KyRect m_clipRect{-50.0f, -200.0f, 100.0f, 400.0f};
    KyRect m_touchRect{-50.0f, -200.0f, 100.0f, 400.0f};
    KyRect m_swatchRect{-45.0f, -45.0f, 90.0f, 90.0f};
    KyUIImageProperty m_swatchMask;
    float m_swatchSpacing = 100.0f;
    float m_rotationLag = 0.1f;
    bool m_playNavSfx = true;

    float m_rotation = 0.0f;
    float m_rotationVelocity = 0.0f;
    bool m_touchDownPending = false;
    bool m_touchHeld = false;
    bool m_touchReleased = false;
    KyVector2 m_touchPoint{0.0f, 0.0f};
    int32_t m_dragging = 0;
    KyVector2 m_touchDownPoint{0.0f, 0.0f};
    float m_rotationAtTouchDown = 0.0f;
};
