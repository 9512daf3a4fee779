#pragma once
// Base of the game's 2D image widgets: a box ("Rect", authoring units
// relative to the transform) tinted by "Color", textured from a subclass's
// texture (a filled box without one), turned by "Rotation" about its centre
// without shear on the non-square authoring space, flipped, anchored and
// faded by its spring transition. With a "Glitch Image" the picture is
// drawn through the glitch shader at 1 - (1 - "Glitch") x alpha while that
// amount is above 0. Plugs "Show", "Hide". Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMatrix.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"

class KyParams;
class KyScriptComponent;
class KyTexture;
class KyTransitionComponent;

class KyGameImageBaseEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // What one draw of the image is made of.
    struct KyImageDraw {
        KyRect rect;        // anchored box, screen fractions
        KyRect source;      // texture coordinates after the flips
        KyMatrix rotation;  // about the box's centre
        KyColor color;      // alpha scaled and rounded
        float depth = 0.5f;
        float glitch = 0.0f;
    };

    KyGameImageBaseEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    virtual KyTexture* getTexture() = 0;
    virtual void onUITick(const KyParams& params);
    virtual void onUIDraw(const KyParams& params);
    virtual void drawLayout(bool selected);
    virtual void drawImage(float alpha);

    // The draw at transition alpha `alpha`.
    void getImageDraw(float alpha, KyImageDraw& out) const;
    // The glitch amount at alpha `alpha`: (Glitch - 1) x alpha + 1.
    float glitchAt(float alpha) const { return (m_glitch - 1.0f) * alpha + 1.0f; }

    bool isVisible() const { return m_visible; }
    KyTransitionComponent* getTransition() const { return m_transition; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    bool m_visible = true;
    KyColor m_color{255, 255, 255, 255};
    KyRect m_rect{40.0f, 40.0f, 20.0f, 20.0f};
    KyRect m_sourceRect{0.0f, 0.0f, 1.0f, 1.0f};
    float m_rotation = 0.0f;
    bool m_flipX = false;
    bool m_flipY = false;
    KyUIAnchor m_anchor;
    KyUIImageProperty m_glitchImage;
    float m_glitch = 0.0f;
    KyScriptComponent* m_script;
    KyTransitionComponent* m_transition;
};
