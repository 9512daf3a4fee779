#pragma once
// Base of the game's 2D text widgets: a box ("Rect", authoring units
// relative to the transform) drawn in a font of the font database with the
// layout options, anchored to the safe area, faded by the entity's alpha
// ("SetAlpha") and its spring transition, and optionally revealed as a
// scramble ("Random Length" N > 0: the first N - 1 characters and one
// random character). The font size follows the mean of the transform's x
// and y scale. A subclass supplies the text. Main thread only.
#include "KyEntity.h"
#include "KyRect.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTextLayoutOptions.h"
#include "KyUIAnchor.h"

#include <string>

class KyParams;
class KyScriptComponent;
class KyTransitionComponent;
struct KyFontDrawParams;

class KyGameTextBaseEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // The alignment choices of the game's texts, in the editor's order.
    static const KyStaticIntEnumProperty::Entry kHorizontalChoices[];
    static const KyStaticIntEnumProperty::Entry kVerticalChoices[];

    KyGameTextBaseEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    virtual std::string getText() = 0;
    // Ticks the transition with the frame time (0 when absent).
    virtual void onUITick(const KyParams& params);
    // Draws at the transition's alpha while visible.
    virtual void onUIDraw(const KyParams& params);
    // Layout view: the unanchored box's outline when selected, then the
    // text at alpha 1 whether visible or not.
    virtual void drawLayout(bool selected);
    // The layout view's outline of `rect` (in the entity's UI space), in the
    // colour of the font `font`; shared with the game's buttons.
    static void drawLayoutOutline(const KyEntity* entity, const std::string& font, const KyRect& rect);
    virtual void drawText(float alpha);

    // The box in screen fractions before anchoring.
    KyRect getScreenRect() const;
    // The font entry's parameters with the size scaled by the transform.
    void getScaledFontParams(KyFontDrawParams& out) const;

    bool isVisible() const { return m_visible; }
    float getAlpha() const { return m_alpha; }
    const KyRect& getRect() const { return m_rect; }
    KyTransitionComponent* getTransition() const { return m_transition; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    bool m_visible = true;
    KyRect m_rect{0.0f, 0.0f, 100.0f, 100.0f};
    std::string m_font;
    KyTextLayoutOptions m_layout;
    KyUIAnchor m_anchor;
    int32_t m_randomLength = 0;
    float m_alpha = 1.0f;
    KyScriptComponent* m_script;
    KyTransitionComponent* m_transition;
};
