/*
 * Base for UI images: it registers the shared properties, plugs and events, and draws whatever
 * texture getTexture returns. A UI tick advances the transition, and a UI draw passes the
 * transition's alpha to drawImage. That calls getImageDraw, which works out rectangle, rotation,
 * source, colour and glitch amount without drawing, and then picks the glitch, plain texture or
 * filled rectangle path. Subclasses mainly need to supply the texture.
 */
#include "KyGameImageBaseEntity.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyGameGfxUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"

namespace {
KyMatrix gameImageTranslation(float x, float y) {
    KyMatrix m;
    m.setTranslation(KyVector3(x, y, 0.0f));
    return m;
}

KyMatrix gameImageScaleX(float s) {
    KyMatrix m;
    // Only this element is set, so the rest relies on a default-built KyMatrix being the identity.
    m.m[0][0] = s;
    return m;
}
}  // namespace

const KyTypeRecord KyGameImageBaseEntity::kTypeRecord{"KyGameImageBaseEntity", &KyEntity::kTypeRecord};

KyGameImageBaseEntity::KyGameImageBaseEntity() : KyEntity(0) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", m_color));
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Rect", m_rect));
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Src Rect", m_sourceRect));
    p.add(new KyAngleProperty("Rotation", m_rotation));
    p.add(new Bool("FlipX", m_flipX));
    p.add(new Bool("FlipY", m_flipY));
    m_anchor.addProperties(p);
    m_glitchImage.addProperty(p, "Glitch Image");
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Glitch", m_glitch));
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_transition = addComponent(new KyTransitionComponent(this));
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_visible = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_visible = false;
        return KyRetVal::none();
    });
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

void KyGameImageBaseEntity::onUITick(const KyParams& params) {
    // Runs for hidden images too, so the transition keeps its timing while nothing is drawn.
    m_transition->tick(KyParams::KyAccessor(params).getFloat());
}

void KyGameImageBaseEntity::onUIDraw(const KyParams&) {
    if (m_visible) drawImage(m_transition->getAlpha());
}

void KyGameImageBaseEntity::drawLayout(bool) {
    // The layout view uses full alpha, so an image stays visible there whatever state its
    // transition is in.
    if (m_visible) drawImage(1.0f);
}

void KyGameImageBaseEntity::getImageDraw(float alpha, KyImageDraw& out) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    m_anchor.apply(p.toNormalized(m_rect), out.rect);
    out.depth = p.depth;
    const KyRect& r = out.rect;
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    const float aspect = p.authoringWidth / p.authoringHeight;
    // Applied left to right: move the centre to the origin, widen x by the aspect, rotate, then
    // undo both. Normalized units differ in x and y, so rotating without the scaling would skew
    // the image. On a 2000 x 1000 layout a 200-unit square is 0.1 x 0.2; scaling x by 2 makes it
    // 0.2 x 0.2 for the turn.
    out.rotation = gameImageTranslation(-cx, -cy) * gameImageScaleX(aspect) * KyMatrix::rotationZ(m_rotation) *
                   gameImageScaleX(1.0f / aspect) * gameImageTranslation(cx, cy);
    out.source = m_sourceRect;
    // A flip starts at the far edge and runs backwards over the same span: x 0.25 with width 0.5
    // becomes x 0.75 with width -0.5.
    if (m_flipX) {
        out.source.x += out.source.width;
        out.source.width = -out.source.width;
    }
    if (m_flipY) {
        out.source.y += out.source.height;
        out.source.height = -out.source.height;
    }
    out.color = m_color;
    // Adding 0.5 rounds to the nearest step: 255 at alpha 0.5 gives 128. The clamps on the next
    // line matter because converting a float outside uint8_t's range is undefined.
    const float a = float(m_color.a) * alpha + 0.5f;
    out.color.a = a >= 255.0f ? uint8_t(255) : a > 0.0f ? uint8_t(a) : uint8_t(0);
    out.glitch = glitchAt(alpha);
}

void KyGameImageBaseEntity::drawImage(float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyImageDraw d;
    getImageDraw(alpha, d);
    // Leaves before pushMatrix, so push and pop stay paired.
    if (d.color.a == 0) return;
    // The rotation comes first because it is built in the image's own normalized coordinates,
    // before the current matrix and the clip conversion.
    util->pushMatrix(d.rotation * util->getMatrix() * getUIScreenToClip());
    if (KyTexture* texture = getTexture()) {
        KyTexture* glitchTexture = m_glitchImage.getTexture();
        KyGameGfxUtil* game = KyGameGfxUtil::instance();
        // The glitch effect needs an amount above 0, its own texture and the game's graphics
        // utility; if one is lacking, the image is drawn plainly.
        if (d.glitch > 0.0f && glitchTexture && game)
            game->drawGlitchTexture(d.depth, texture, glitchTexture, d.glitch, false, d.color, d.rect, false, false);
        else
            util->drawTexture2d(d.depth, texture, d.color, d.rect, d.source,
                                uint32_t(KyGfxSortTranslucencyType::UiModulate));
    } else {
        util->drawFilledRectangle2d(d.depth, d.color, d.rect);
    }
    util->popMatrix();
}
