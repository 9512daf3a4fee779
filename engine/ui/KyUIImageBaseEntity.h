#pragma once
// The base of every picture of a UI screen: a rotated, tinted rectangle
// ("X", "Y", "Width", "Height" in authoring pixels relative to the entity,
// then anchored) that shows a part of a texture ("SrcX", "SrcY",
// "SrcWidth", "SrcHeight" in texture coordinates, mirrored by "FlipX" and
// "FlipY"), or a plain filled rectangle when the subclass has no texture.
// It draws on "OnUIDraw" while visible, with the alpha of its transition
// component (ticked on "OnUITick"; "None" by default, which shows it at
// once) times the alpha of the plug "SetAlpha". Plugs "Show", "Hide",
// "SetAlpha" (float). Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMatrix.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIDrawRectCache.h"

class KyParams;
class KyScriptComponent;
class KyTexture;
class KyTransitionComponent;
struct KyUIDrawParams;

class KyUIImageBaseEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // What drawImage queues: the 2D matrix into screen fractions (the
    // rotation about the centre times the top of the drawing utility's
    // stack; drawImage turns it into clip space), the anchored rectangle
    // in normalised UI space, the source rectangle and the colour.
    struct KyImageDraw {
        KyMatrix matrix;
        KyRect rect;
        KyRect source;
        KyColor color;
        float depth = 0.5f;
    };

    // Properties: "Visible", "Color", "X", "Y", "Width", "Height", "SrcX",
    // "SrcY", "SrcWidth", "SrcHeight", "Rotation" (degrees in data),
    // "FlipX", "FlipY" and the four anchor properties. Components: the
    // script component, then the transition.
    KyUIImageBaseEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    virtual void onUITick(const KyParams& params);
    virtual void onUIDraw(const KyParams& params);
    // The editor's view: the image at full alpha, visible or not.
    virtual void drawLayout(bool selected);
    virtual void drawImage(float alpha);
    // The texture to draw, or null for a filled rectangle.
    virtual KyTexture* getTexture() = 0;

    // The draw of drawImage at an alpha, without queueing it.
    void getImageDraw(float alpha, KyImageDraw& out) const;

    bool isVisible() const { return m_visible; }
    float getAlpha() const { return m_alpha; }
    KyTransitionComponent* getTransition() const { return m_transition; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    // The anchored rectangle in normalised UI space, filling `p`.
    KyRect getDrawRect(KyUIDrawParams& p) const;
    // The source rectangle, mirrored by "FlipX" and "FlipY".
    KyRect getDrawSource() const;
    // "Color" with its alpha times `alpha` and "SetAlpha"'s, rounded.
    KyColor getDrawColor(float alpha) const;

    // What ticking and drawing read every frame first, beside the base's
    // transform pointer: the transition, visibility, colour, rectangle,
    // rotation, alpha and flips, then the source and the anchor.
    KyTransitionComponent* m_transition;
    bool m_visible = true;
    KyColor m_color{255, 255, 255, 255};
    KyRect m_rect{40.0f, 40.0f, 20.0f, 20.0f};  // "X", "Y", "Width", "Height"
    float m_rotation = 0.0f;  // radians
    float m_alpha = 1.0f;
    bool m_flipX = false, m_flipY = false;
    float m_srcX = 0.0f, m_srcY = 0.0f, m_srcWidth = 1.0f, m_srcHeight = 1.0f;
    KyUIAnchor m_anchor;
    KyScriptComponent* m_script;

private:
    // getDrawColor's colour, kept while "Color" and both alphas stay.
    const KyColor& drawColor(float alpha);

    KyUIDrawRectCache m_drawRect;
    bool m_drawColorValid = false;
    KyColor m_drawColorFrom{0, 0, 0, 0};
    float m_drawColorAlpha = 0.0f;
    float m_drawColorOwnAlpha = 0.0f;
    KyColor m_drawColor{0, 0, 0, 0};
};
