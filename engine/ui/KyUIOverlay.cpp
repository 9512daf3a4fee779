/*
 * Places UI over projected scene points and sets how it sorts. place() turns a screen point into
 * an offset from the UI's middle and a depth; matrix() takes that offset back, to scale about the
 * same point. Layers changes the queue's sort key while it lives, and the two queries read that
 * key. Without a KyUI the authoring size is taken as 1280 by 720.
 */
#include "KyUIOverlay.h"

#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyUI.h"
#include "KyViewportManager.h"

namespace {
void kyOverlayAuthoringSize(float& w, float& h) {
    const KyUI* ui = KyUI::instance();
    w = ui ? ui->getAuthoringWidth() : 1280.0f;
    h = ui ? ui->getAuthoringHeight() : 720.0f;
}

KyMatrix kyOverlayTranslation(float x, float y) {
    KyMatrix m;
    m.setTranslation(KyVector3(x, y, 0.0f));
    return m;
}
}  // namespace

KyUIOverlay::Layers::Layers() {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // The whole key is saved, but the destructor puts back just the two layer fields, so changes
    // made to other fields meanwhile stay.
    m_saved = sort->getKeyState();
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::AR);
    sort->setViewportLayer(KyGfxSortViewportLayer::HUD);
}

KyUIOverlay::Layers::~Layers() {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // The setter takes a plain layer number, so the field is masked out and shifted down from its
    // place in the key.
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer((m_saved & KyGfxSortKey::kFullScreenLayerMask) >>
                                                      KyGfxSortKey::kFullScreenLayerShift));
    sort->setViewportLayer(
        KyGfxSortViewportLayer((m_saved & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift));
}

int32_t KyUIOverlay::currentViewport() {
    const KyGfxSort* sort = KyGfxSort::instance();
    return sort ? int32_t((sort->getKeyState() & KyGfxSortKey::kViewportMask) >> KyGfxSortKey::kViewportShift) : 0;
}

bool KyUIOverlay::isReflectionPass() {
    const KyGfxSort* sort = KyGfxSort::instance();
    // A zero field marks the reflection pass, hence the comparison with 0.
    return sort && (sort->getKeyState() & KyGfxSortKey::kReflectionMask) == 0;
}

void KyUIOverlay::place(int32_t viewport, const KyVector3& screen, KyVector2& offset, float& depth) {
    const KyViewportManager* viewports = KyViewportManager::instance();
    KyVector3 ui(screen.x, screen.y, 0.0f);
    if (viewports) ui = viewports->getViewport(viewport).uiInverseTransform.transformPoint(ui);
    float w = 0.0f, h = 0.0f;
    kyOverlayAuthoringSize(w, h);
    // At a width of 1280 a mapped x of 0.75 gives 960 - 640 = 320; the middle gives 0.
    offset = KyVector2(ui.x * w - 0.5f * w, ui.y * h - 0.5f * h);
    // Depth fractions 0 to 1 become -100 to 100.
    depth = (screen.z - 0.5f) * 200.0f;
}

KyMatrix KyUIOverlay::matrix(int32_t viewport, const KyVector2& offset, float scale) {
    const KyViewportManager* viewports = KyViewportManager::instance();
    const KyMatrix ui = viewports ? viewports->getViewport(viewport).uiTransform : KyMatrix();
    if (scale == 1.0f) return ui;
    float w = 0.0f, h = 0.0f;
    kyOverlayAuthoringSize(w, h);
    // The point in UI space fractions, where the UI matrix applies.
    const float px = (offset.x + 0.5f * w) / w, py = (offset.y + 0.5f * h) / h;
    KyMatrix s;
    s.m[0][0] = scale;
    s.m[1][1] = scale;
    // The product applies from left to right: the point moves to the origin, is scaled, moves
    // back, then goes through the UI matrix. An offset of 320 at width 1280 makes px 0.75, which
    // the scaling leaves in place.
    return kyOverlayTranslation(-px, -py) * s * kyOverlayTranslation(px, py) * ui;
}
