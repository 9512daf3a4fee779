/*
 * Turns an entity's world transform into the numbers UI elements draw with, and supplies the
 * matrices that rotate a rectangle or carry it to clip space. Outlines go through the drawing
 * utility's matrix stack and are skipped while there is no utility.
 */
#include "KyUIDrawParams.h"

#include "KyColor.h"
#include "KyEntity.h"
#include "KyGfxUtil.h"
#include "KyUI.h"

// Position shifts only the origin, while scale acts on origin and size. At position 640, scale 2
// and authoring width 1280, a local x of 10 gives 660 / 1280 = 0.516 and a width of 64 gives 0.1.
KyRect KyUIDrawParams::toNormalized(const KyRect& local) const {
    return KyRect((positionX + scaleX * local.x) / authoringWidth, (positionY + scaleY * local.y) / authoringHeight,
                  scaleX * local.width / authoringWidth, scaleY * local.height / authoringHeight);
}

void getUIDrawParams(const KyEntity* entity, KyUIDrawParams& out) {
    const KyUI* ui = KyUI::instance();
    const KyTransformComponent* transform = entity ? entity->getTransform() : nullptr;
    const KyVector3 position = transform ? transform->getWorldPosition() : KyVector3(0.0f, 0.0f, 0.0f);
    const KyVector3 scale = transform ? transform->getWorldScale() : KyVector3(1.0f, 1.0f, 1.0f);
    out.positionX = position.x;
    out.positionY = position.y;
    out.scaleX = scale.x;
    out.scaleY = scale.y;
    out.authoringWidth = ui ? ui->getAuthoringWidth() : 1280.0f;
    out.authoringHeight = ui ? ui->getAuthoringHeight() : 720.0f;
    // The fallback divides by the authoring size stored just above, so that has to be assigned
    // first.
    out.invAuthoringWidth = ui ? ui->getInvAuthoringWidth() : 1.0f / out.authoringWidth;
    out.invAuthoringHeight = ui ? ui->getInvAuthoringHeight() : 1.0f / out.authoringHeight;
    // z 0 gives 0.5 and z 100 gives 1; nothing is clamped beyond that.
    out.depth = position.z * 0.005f + 0.5f;
    out.alpha = 1.0f;
}

namespace {
KyMatrix kyUIDrawTranslation(float x, float y) {
    KyMatrix m;
    m.setTranslation(KyVector3(x, y, 0.0f));
    return m;
}

KyMatrix kyUIDrawScaleX(float s) {
    KyMatrix m;
    m.m[0][0] = s;
    return m;
}
}  // namespace

// Points are rows, so the leftmost factor acts first.
KyMatrix getUIRotationAbout(const KyRect& r, float aspect, float angle) {
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    return kyUIDrawTranslation(-cx, -cy) * kyUIDrawScaleX(aspect) * KyMatrix::rotationZ(angle) *
           kyUIDrawScaleX(1.0f / aspect) * kyUIDrawTranslation(cx, cy);
}

// Maps x to 2x - 1 and y to 1 - 2y, so (0, 0) becomes (-1, 1).
const KyMatrix& getUIScreenToClip() {
    static const KyMatrix toClip(KyVector4(2.0f, 0.0f, 0.0f, 0.0f), KyVector4(0.0f, -2.0f, 0.0f, 0.0f),
                                 KyVector4(0.0f, 0.0f, 1.0f, 0.0f), KyVector4(-1.0f, 1.0f, 0.0f, 1.0f));
    return toClip;
}

void drawUIRectOutline(float depth, const KyColor& color, const KyRect& rect) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawRectangleOutline2d(depth, color, rect);
    util->popMatrix();
}

void drawSelectedUIRect(const KyEntity* entity, bool selected, const KyRect& rect) {
    if (!selected) return;
    KyUIDrawParams p;
    getUIDrawParams(entity, p);
    drawUIRectOutline(p.depth, KyColor(255, 255, 255, 255), rect);
}
