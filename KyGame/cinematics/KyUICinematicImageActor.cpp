/*
 * Draws one rotated, tinted rectangle per "OnUIDraw" event, picking the drawing call from what is
 * loaded and switched on. The draw maps the rectangle and fades the colour through the shared
 * helpers, then gets the angle from the system clock. It pushes a combined matrix, makes a single
 * draw call and pops the matrix again.
 */
#include "KyUICinematicImageActor.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyGameGfxUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KySys.h"
#include "KyUICinematicGameDraw.h"

#include <cmath>

namespace {
constexpr double kKyImageTwoPi = 6.283185307179586;
}  // namespace

const KyTypeRecord KyUICinematicImageActor::kTypeRecord{"KyUICinematicImageActor", &KyUICinematicActor::kTypeRecord};

KyUICinematicImageActor::KyUICinematicImageActor() {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    KyProperties& p = getProperties();
    p.add(new Bool("Visible", visible));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Depth", depth));
    image.addProperty(p, "Image");
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Rect", rect));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    glitchImage.addProperty(p, "Glitch Image");
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Glitch", glitch));
    p.add(new KyAngleProperty("Rot Offset", rotOffset));
    p.add(new KyAngleProperty("Rot Speed", rotSpeed));
    p.add(new Bool("Flip X", flipX));
    p.add(new Bool("Flip Y", flipY));
    p.add(new Bool("AR Shader", arShader));
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(); });
}

KyRect KyUICinematicImageActor::getSourceRect() const {
    // A flip starts at the far edge and runs backwards: flipX gives u = 1 with width -1, which
    // samples from right to left.
    return KyRect(flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f, flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
}

float KyUICinematicImageActor::getAngle(double clock) const {
    // The fraction of turns in double, so a long-running clock keeps its spin smooth.
    const double turns = clock * double(rotSpeed) / kKyImageTwoPi;
    // Whole turns are dropped before narrowing to float. At pi radians per second, 10.5 seconds
    // make 5.25 turns, which leaves 0.25 or pi / 2. Because floor rounds down, a negative speed
    // works too: -0.25 turns become 0.75.
    return rotOffset + float(kKyImageTwoPi * (turns - std::floor(turns)));
}

KyMatrix KyUICinematicImageActor::rotationAbout(const KyRect& r, float aspect, float angle) {
    return getUIRotationAbout(r, aspect, angle);
}

void KyUICinematicImageActor::draw() {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!visible || !util) return;
    const KyUIDrawParams p = getDrawParams(depth);
    const KyRect r = KyUICinematicGameDraw::mapRect(p, getAnchor(), rect);
    const KyColor c = KyUICinematicGameDraw::modulate(color, p.alpha);
    const KySys* sys = KySys::instance();
    // Without a system clock the image rests at its rotation offset.
    const float angle = getAngle(sys ? sys->getTime() : 0.0);
    const KyMatrix& top = util->getMatrix();
    // The rotation stands leftmost so that it acts on screen fractions before the current matrix
    // and the clip conversion.
    const KyMatrix turned = angle != 0.0f ? rotationAbout(r, p.authoringWidth / p.authoringHeight, angle) * top : top;
    util->pushMatrix(turned * getUIScreenToClip());
    KyGameGfxUtil* game = KyGameGfxUtil::instance();
    KyTexture* texture = image.getTexture();
    KyTexture* glitchTexture = glitchImage.getTexture();
    // The order of the tests sets the priority: a missing texture rules out the glitch effect, and
    // the glitch effect wins over the AR shader. Each game effect needs the game utility, and
    // without it the plain calls draw instead.
    if (!texture) {
        if (arShader && game) game->drawARFilledRectangle2d(p.depth, c, r);
        else util->drawFilledRectangle2d(p.depth, c, r);
    } else if (glitch > 0.0f && glitchTexture && game) {
        game->drawGlitchTexture(p.depth, texture, glitchTexture, glitch, false, c, r, flipX, flipY);
    } else if (arShader && game) {
        game->drawARTexture2d(p.depth, texture, c, r, getSourceRect());
    } else {
        util->drawTexture2d(p.depth, texture, c, r, getSourceRect(), uint32_t(KyGfxSortTranslucencyType::UiModulate));
    }
    util->popMatrix();
}
