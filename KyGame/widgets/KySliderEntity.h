#pragma once
// A value between 0 and 1 shown as a row of bar pictures, the first
// round(value x "Bar Count") of them lit. The pad's Left and Right (while
// focused) and touches or drags over the bars move the shown value and fire
// "OnSetValue" at once, with the navigate sound; the shown value is handed
// to the controlled value (the subclass's) once it has differed for
// "Refresh Time" seconds, and a change of the controlled value from
// elsewhere replaces it at once, dropping what was pending. Nothing is
// applied while hidden or disabled. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyHook.h"
#include "KyRect.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"
#include "KyWidgetFrame.h"
#include "KyWidgetLabel.h"

#include <cstdint>
#include <vector>

class KyParams;
class KyScriptComponent;

class KySliderEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kLayerStep = 3.5762793e-7f;
    // Shown, applied and controlled values closer than this count as equal.
    static constexpr float kEpsilon = 1.1920929e-7f;
    struct Hooks {
        // Plays UI sound `sound` of the game utility (0: "UI/Navigate").
        KyHook<void(int32_t sound)> playUISound{"KySliderEntity.playUISound"};
    };
    static Hooks& hooks();

    // One bar as drawn: its screen rect, its source rect in texels and
    // whether it is lit.
    struct Bar {
        KyRect dest;
        KyRect source;
        bool lit = false;
    };

    explicit KySliderEntity(float refreshTime);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;

    virtual float getValue() { return 0.0f; }
    virtual void setValue(float) {}
    virtual bool isEnabled() { return true; }

    // The lit bar count: "Bar Count" x shown value, halves away from zero.
    int32_t getStep() const;
    // The navigate sound, shown value = step / "Bar Count", "OnSetValue".
    void setStep(int32_t step);

    void onUITick(const KyParams& params);
    void onUITouch(const KyParams& params);
    void onUIGamePad(const KyParams& params);
    void onUIDraw(const KyParams& params);
    // The bars as the next draw places them (none without "Bar Count").
    std::vector<Bar> getBars() const;
    void drawSlider(float alpha);
    void drawLayout(bool selected);
    // A rect of the widget in screen fractions (no anchoring).
    KyRect getScreenRect(const KyRect& local) const;

    float getShownValue() const { return m_shownValue; }
    float getAppliedValue() const { return m_appliedValue; }
    float getRefreshTimer() const { return m_refreshTimer; }
    bool isVisible() const { return m_visible; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    void tickTouch();
    void fireNavigation(const char* output);

    bool m_visible = true;
    KyWidgetFrame m_frame;
    KyRect m_frameRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_textRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyWidgetLabel m_label;
    KyUIImageProperty m_barImage;
    KyRect m_barDstRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyVector2 m_barDstDelta{0.0f, 0.0f};
    KyRect m_barSrcRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyVector2 m_barSrcDelta{0.0f, 0.0f};
    KyVector2 m_barSrcOnDelta{0.0f, 0.0f};
    int32_t m_barCount = 0;
    float m_refreshTime;
    bool m_playNavSfx = true;

    float m_shownValue = 0.5f;
    float m_appliedValue = 0.5f;
    float m_refreshTimer = 0.0f;
    bool m_touchActive = false;
    KyVector2 m_touchPosition{0.0f, 0.0f};
    KyScriptComponent* m_script;
};
