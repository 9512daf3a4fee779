/*
 * Divides the screen into a chosen number of rectangles, shrinks them by the safe zone, and keeps
 * a camera, a UI fitting transform, a water level and blur amounts for each. setViewportCount
 * copies normalised rectangles from a table, and updateSafeZones derives the pixel-snapped ones
 * from them. tick eases the water levels and rebuilds the UI transforms from the snapped
 * rectangles before refreshing those. While the safe zone is below 1, draw queues the safe
 * viewport in the Begin layers and a black border in the End layers, which a static callback
 * paints. init registers tick and draw with their managers, and release undoes that.
 */
#include "KyViewportManager.h"

#include "KyColor.h"
#include "KyConfigManager.h"
#include "KyDrawManager.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyTickManager.h"

#include <cmath>
#include <cstring>

namespace {
// The thirds are written so that the three columns add up to exactly 1.
constexpr float kThird = 0.3333f;
constexpr float kMiddleThird = 0.3334f;
// Left edge of the third column: 0.3333 + 0.3334, so it starts exactly where the middle column
// ends.
constexpr float kTwoThirds = 0.6667f;

struct Layout {
    int count;
    KyRect rects[6];
};

// Looked up by the count field, not by array position. Within a row the widths add up to 1 and
// neighbours share an edge, so a new layout must do the same to leave no gap.
constexpr Layout kLayouts[] = {
    {1, {{0, 0, 1, 1}}},
    {2, {{0, 0, 1, 0.5f}, {0, 0.5f, 1, 0.5f}}},
    {3, {{0, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}}},
    {4, {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}}},
    {5,
     {{0, 0, 0.5f, 0.5f},
      {0.5f, 0, 0.5f, 0.5f},
      {0, 0.5f, kThird, 0.5f},
      {kThird, 0.5f, kMiddleThird, 0.5f},
      {kTwoThirds, 0.5f, kThird, 0.5f}}},
    {6,
     {{0, 0, kThird, 0.5f},
      {kThird, 0, kMiddleThird, 0.5f},
      {kTwoThirds, 0, kThird, 0.5f},
      {0, 0.5f, kThird, 0.5f},
      {kThird, 0.5f, kMiddleThird, 0.5f},
      {kTwoThirds, 0.5f, kThird, 0.5f}}},
};

constexpr float kDefaultUiAspect = 1620.0f / 1080.0f;
constexpr float kMinStartDistance = 1.1920929e-7f;

// One shared record, built on first use, that stands in for every index out of range; it is const,
// so no caller can alter it for the others.
const KyViewportManager::Viewport& defaultViewport() {
    static const KyViewportManager::Viewport v;
    return v;
}

float nearestPixel(float v) { return std::round(v); }  // halves away from zero
}  // namespace

KyViewportManager::Viewport::Viewport() {
    camera.setProjectionHorizontal(1.5707964f, 1.0f, 1.0f, 2.0f, true);
    camera.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 1, 0), KyVector3(0, 0, 1));
}

KyViewportManager::KyViewportManager() = default;
KyViewportManager::~KyViewportManager() = default;

bool KyViewportManager::init() {
    if (KyTickManager* t = KyTickManager::instance()) t->registerHandler(this, &KyViewportManager::tick, "Build");
    if (KyDrawManager* d = KyDrawManager::instance()) d->registerHandler(this, &KyViewportManager::draw);
    m_screenCamera.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 1, 0), KyVector3(0, 0, 1));
    return true;
}

void KyViewportManager::release() {
    if (KyTickManager* t = KyTickManager::instance()) t->unregisterHandlers(this);
    if (KyDrawManager* d = KyDrawManager::instance()) d->unregisterHandler(this);
}

// The clamped count is stored, while the table is searched with the requested one; a request of 9
// stores 8 and matches no layout. After clearLayout the count is 0, so asking for the earlier
// count again passes the early return and copies the table afresh.
int KyViewportManager::setViewportCount(int count) {
    const int c = count < 0 ? 0 : (count > kMaxViewports ? kMaxViewports : count);
    if (c == m_count) return c;
    m_count = c;
    for (const Layout& layout : kLayouts) {
        if (layout.count != count) continue;
        for (int i = 0; i < layout.count; ++i) m_viewports[i].rect = layout.rects[i];
    }
    // Done at once rather than at the next tick, so the safe rectangles match the new layout as
    // soon as this returns.
    updateSafeZones();
    return c;
}

// The index is checked against the eight slots, not the current count, so a slot outside the
// layout can still be read and keeps what was last set in it.
const KyViewportManager::Viewport& KyViewportManager::getViewport(int index) const {
    return validIndex(index) ? m_viewports[index] : defaultViewport();
}

void KyViewportManager::setCamera(int index, const KyCamera& camera) {
    if (validIndex(index)) m_viewports[index].camera = camera;
}

void KyViewportManager::setScreenCameraProjection(float fovV, float aspect, float nearDistance, float farDistance) {
    m_screenCamera.setProjection(fovV, aspect, nearDistance, farDistance, true);
}

void KyViewportManager::setRadialBlurAmount(int index, float amount) {
    if (validIndex(index)) m_viewports[index].radialBlurAmount = amount;
}

void KyViewportManager::setBlurAmount(int index, float amount) {
    if (validIndex(index)) m_viewports[index].blurAmount = amount;
}

void KyViewportManager::clearBlurAmounts() {
    for (Viewport& v : m_viewports) v.radialBlurAmount = v.blurAmount = 0.0f;
}

KyRect KyViewportManager::snapRectToPixels(const KyRect& r, int width, int height) {
    const float W = float(width), H = float(height);
    KyRect out;
    out.x = nearestPixel(r.x * W) / W;
    out.y = nearestPixel(r.y * H) / H;
    out.width = nearestPixel((r.x + r.width) * W) / W - out.x;
    out.height = nearestPixel((r.y + r.height) * H) / H - out.y;
    return out;
}

// Without a device the size reads 100 x 100 and the result is false, so callers can still divide
// by it.
bool KyViewportManager::displaySize(int& width, int& height) const {
    width = height = 100;
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return false;
    gfx->getDisplaySize(nullptr, &width, &height);
    return true;
}

// Reads the setting again on each call, and tick calls this, so a changed value takes effect while
// running.
void KyViewportManager::updateSafeZones() {
    if (KyConfigManager* config = KyConfigManager::instance()) {
        // A zone outside (0, 1] would collapse or overflow the screen; such a
        // value keeps the previous zone.
        const float* s = config->findFloat("Gfx/SafeZone");
        if (s && std::isfinite(*s) && *s > 0.0f && *s <= 1.0f) m_safeZone = *s;
    }
    int W = 0, H = 0;
    displaySize(W, H);
    // A device may report an empty size, which would make the snapping divide by zero.
    if (W <= 0 || H <= 0) W = H = 100;
    const float s = m_safeZone;
    m_safeRect = snapRectToPixels(KyRect(0.5f - s / 2, 0.5f - s / 2, s, s), W, H);
    for (int i = 0; i < m_count; ++i) {
        const KyRect& r = m_viewports[i].rect;
        // Scales about the screen centre, not the viewport's own, so the split keeps its shape
        // inside the safe area. With s = 0.9 the lower half (0, 0.5, 1, 0.5) becomes (0.05, 0.5,
        // 0.9, 0.45) before snapping.
        m_viewports[i].safeRect = snapRectToPixels(
            KyRect((r.x - 0.5f) * s + 0.5f, (r.y - 0.5f) * s + 0.5f, r.width * s, r.height * s), W, H);
    }
}

void KyViewportManager::tick(float) {
    int W = 0, H = 0;
    const bool device = displaySize(W, H);
    const float uiAspect = s_uiAspect ? s_uiAspect() : kDefaultUiAspect;
    for (int i = 0; i < m_count; ++i) {
        Viewport& v = m_viewports[i];
        float z = 0.0f, d = 0.0f;
        // With no query or no answer, height and distance are both 0, so the level below drops
        // straight to 0.
        if (!s_waterQuery || !s_waterQuery(v.camera.getEye(), v.camera.getFar(), z, d)) z = d = 0.0f;
        WaterLevel& w = v.waterLevel;
        // A new surface height restarts the blend from the level shown now and records the
        // distance at which the surface was found.
        if (z != w.target) {
            w.start = w.current;
            w.target = z;
            w.startDistance = d;
        }
        if (w.target != w.current) {
            // The blend follows distance, not time: the level nears the target as the camera
            // closes in. With start 0, target 10 and startDistance 20, a distance of 5 gives 10 +
            // (0 - 10) * 5 / 20 = 7.5. A tiny distance snaps to the target.
            if (d >= kMinStartDistance && w.startDistance > 0.0f)
                w.current = w.target + (w.start - w.target) * d / w.startDistance;
            else
                w.current = w.target;
        }
        // These checks keep the divisions below valid; when one fails, the viewport keeps its
        // previous transforms.
        if (device && W > 0 && H > 0 && v.safeRect.height > 0.0f && v.safeRect.width > 0.0f) {
            // Horizontal scale that keeps the UI's authored aspect. A 1.5 UI on a full 1920 x 1080
            // screen gives 1.5 / 1.7778 = 0.84375.
            const float f = uiAspect / ((v.safeRect.width / v.safeRect.height) * (float(W) / float(H)));
            KyMatrix m;
            m[0][0] = f;
            // Centres the scaled UI: a scale of 0.84375 leaves 0.078125 on each side.
            m[3][0] = (1.0f - f) / 2.0f;
            v.uiTransform = m;
            KyMatrix inv = m;
            inv.invert();
            v.uiInverseTransform = inv;
        }
    }
    updateSafeZones();
}

void KyViewportManager::draw() {
    if (m_safeZone >= 1.0f) return;
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!sort || !util) return;
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Begin);
    sort->setViewport(0);
    sort->setReflectionLayer(0);
    sort->setViewportLayer(KyGfxSortViewportLayer::Begin);
    util->submitSetViewportCommand(m_safeRect, 1);

    KyGfxSortMaterial* material = util->get2dXyzMaterial(0);
    if (!material) return;
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::End);
    sort->setViewport(0);
    sort->setReflectionLayer(0);
    sort->setViewportLayer(KyGfxSortViewportLayer::End);
    // The callback is static and has no object to read, so the rectangle travels in the command's
    // data.
    void* data = sort->allocateCommandData(sizeof(KyRect), 16);
    std::memcpy(data, &m_safeRect, sizeof(KyRect));
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiOpaque, material, nullptr,
                                       &KyViewportManager::drawFrameCallback, 1.0f);
}

void KyViewportManager::drawFrameCallback(void* data) {
    KyRect r;
    std::memcpy(&r, data, sizeof(r));
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !util) return;
    // The border lies outside the safe rectangle, so the viewport is opened to the whole screen
    // here and set back to the safe one at the end.
    gfx->setViewport(KyRect(0, 0, 1, 1));
    // The strip is in screen fractions (y down); the basic 2D shader takes
    // clip space, so map 0..1 onto -1..1 with y turned up.
    KyMatrix screenToClip = KyMatrix::kIdentity;
    screenToClip[0][0] = 2.0f;
    screenToClip[1][1] = -2.0f;
    screenToClip[3][0] = -1.0f;
    screenToClip[3][1] = 1.0f;
    util->set2dXyzConstants(screenToClip, KyColor(0, 0, 0, 255));
    // On the near plane: a depth of 1 lies on the far plane and fails the
    // depth test against the cleared buffer, leaving the frame unseen.
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // Pairs of outer and inner corners run round the screen, and the first pair is repeated to
    // close the ring. Ten strip vertices make the 8 triangles passed below.
    const float strip[10][3] = {{0, 0, 0}, {x0, y0, 0}, {1, 0, 0}, {x1, y0, 0}, {1, 1, 0},
                                {x1, y1, 0}, {0, 1, 0}, {x0, y1, 0}, {0, 0, 0}, {x0, y0, 0}};
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 8, strip);
    gfx->setViewport(r);
}
