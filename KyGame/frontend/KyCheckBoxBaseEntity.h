#pragma once
// The on/off widget of the settings screens: a frame (the "Selected Frame
// Image" instead while focused under pad or keyboard control, in the
// highlight colour), a check picture for the value and a localised label.
// The focused box toggles on the pad's Select (whether shown or enabled),
// a touch going down inside "Touch Rect" toggles a shown, enabled box
// (edges included), and the pad's directions fire "NavUp" ... "NavRight"
// with the navigate sound when the output is connected and "Play Nav Sfx"
// is set. A toggle fires "OnChecked" or "OnUnchecked". The value lives in
// the subclass. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyHook.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyWidgetFrame.h"
#include "KyWidgetLabel.h"

#include <cstdint>

class KyParams;
class KyScriptComponent;

class KyCheckBoxBaseEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // Depth step between the widget's layers.
    static constexpr float kLayerStep = 3.5762793e-7f;
    struct Hooks {
        // Plays UI sound `sound` of the game utility (0: "UI/Navigate").
        KyHook<void(int32_t sound)> playUISound{"KyCheckBoxBaseEntity.playUISound"};
    };
    static Hooks& hooks();

    // What one draw puts on screen: the frame slot (null for none), the
    // check slot, their colours and anchored screen rects.
    struct Layers {
        const KyUIImageProperty* frame = nullptr;
        KyColor frameColor{255, 255, 255, 255};
        KyRect frameRect;
        const KyUIImageProperty* check = nullptr;
        KyColor baseColor{255, 255, 255, 255};
        KyRect checkRect;
        KyRect textRect;
        float alpha = 1.0f;
        float depth = 0.5f;
    };

    KyCheckBoxBaseEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    virtual bool getValue() = 0;
    virtual void setValue(bool value) = 0;
    virtual bool isEnabled() { return true; }

    // Flips the value and fires the matching output.
    void toggle();
    void onUIGamePad(const KyParams& params);
    void onUITouch(const KyParams& params);
    void onUIDraw(const KyParams& params);
    Layers getLayers(float alpha);
    void drawCheckBox(float alpha);
    // Layout view: the label's unanchored box outlined when selected, then
    // the widget at alpha 1 whether visible or not.
    void drawLayout(bool selected);
    // A rect of the widget mapped to screen fractions and anchored.
    KyRect getScreenRect(const KyRect& local) const;

    bool isVisible() const { return m_visible; }
    KyScriptComponent* getScript() const { return m_script; }
    const KyUIImageProperty& getFrameImage() const { return m_frame.getFrameImage(); }
    const KyUIImageProperty& getSelectedFrameImage() const { return m_frame.getSelectedFrameImage(); }
    const KyUIImageProperty& getCheckedImage() const { return m_checkedImage; }
    const KyUIImageProperty& getUncheckedImage() const { return m_uncheckedImage; }

protected:
    void fireNavigation(const char* output);

    bool m_visible = true;
    KyWidgetFrame m_frame;
    KyRect m_frameRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_touchRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_textRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyWidgetLabel m_label;
    KyUIImageProperty m_checkedImage;
    KyUIImageProperty m_uncheckedImage;
    KyRect m_checkRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyUIAnchor m_anchor;
    bool m_playNavSfx = true;
    KyScriptComponent* m_script;
};
