/*
 * Draws a chain of camera-facing sprites along the screen line from a distant light through the
 * view centre. onPostLoad reads the type's entry into parameters, elements and two materials. Each
 * frame draw() marks its viewport and queues a command, tickCorona ray-tests the marked viewports
 * and fades their visibility, and drawElements turns the command into quads on the render thread.
 * The elements are shared between the threads, so release() flushes queued draws before clearing
 * them.
 */
#include "KyLensFlareEntity.h"

#include "Ky3dLayoutDrawParams.h"
#include "KyAssetFactory.h"
#include "KyBasicProperty.h"
#include "KyBasicShaders.h"
#include "KyCamera.h"
#include "KyCorona.h"
#include "Ky3dDrawComponent.h"
#include "KyTickManager.h"
#include "KyDBEntryProperty.h"
#include "KyDataUtil.h"
#include "KyFastTrig.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLensFlareRayTestResult.h"
#include "KyRect.h"
#include "KyTransformComponent.h"
#include "KyVector2.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
constexpr float kFlareDegToRad = 0.017453292f;

// What the render-thread callback reads: copied into the command queue.
struct KyLensFlareDraw {
    // Direction and visibility are snapshots taken when the draw is queued, but parameters and
    // elements are read through this pointer later. The entity must therefore outlive its queued
    // commands.
    const KyLensFlareEntity* entity;
    float direction[3];
    float visibility;
};
}  // namespace

const KyTypeRecord KyLensFlareEntity::kTypeRecord{"KyLensFlareEntity", &KyEntity::kTypeRecord};

KyEntity* KyLensFlareEntity::create(const char*) { return new (std::nothrow) KyLensFlareEntity(); }

KyLensFlareEntity::KyLensFlareEntity() {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    getProperties().add(new KyDBEntryProperty("Type", type, "LensFlareDB"));
}

KyLensFlareEntity::~KyLensFlareEntity() {
    // Hiding first stops new draws from being queued, so the flush in release() leaves none
    // behind.
    getDraw()->hide();
    release();
}

void KyLensFlareEntity::release() {
    // Queued draws name this entity and read its elements on the render
    // thread: let the frame being drawn finish first. The materials' own
    // release does not wait while another flare still shares them.
    if (m_textured || !m_elements.empty())
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    KyCorona::releaseSpriteMaterial(m_modulate);
    KyCorona::releaseSpriteMaterial(m_additive);
    m_textured = false;
    m_elements.clear();
}

void KyLensFlareEntity::readEntry(const KyJsonContainer& entry, Params& params,
                                  std::vector<KyLensFlareElement>& elements) {
    KyDataUtil::getValue(entry["Fade Start Angle"], params.fadeStartAngle);
    KyDataUtil::getValue(entry["Fade End Angle"], params.fadeEndAngle);
    KyDataUtil::getValue(entry["Occlusion Fade Time"], params.occlusionFadeTime);
    KyDataUtil::getValue(entry["Additive"], params.additive);
    const Params defaults;
    // A non-finite number from the entry would spread into the cosines and the fade step, so the
    // default replaces it.
    if (!std::isfinite(params.fadeStartAngle)) params.fadeStartAngle = defaults.fadeStartAngle;
    if (!std::isfinite(params.fadeEndAngle)) params.fadeEndAngle = defaults.fadeEndAngle;
    if (!std::isfinite(params.occlusionFadeTime)) params.occlusionFadeTime = defaults.occlusionFadeTime;
    // Fading compares cosines, which saves an inverse cosine per draw. Angles above 90 degrees
    // count as 90, whose cosine is about 0, so a light behind the viewer shows no flare.
    params.cosStart = fastCos(std::min(params.fadeStartAngle, 90.0f) * kFlareDegToRad);
    params.cosEnd = fastCos(std::min(params.fadeEndAngle, 90.0f) * kFlareDegToRad);
    const KyJsonContainer& list = entry["Elements"];
    if (list.getType() != KyJsonContainer::kArray) return;
    // The limit counts accepted elements; entries that are not objects are skipped without using
    // it up.
    for (int i = 0; i < list.size() && int(elements.size()) < kMaxElements; ++i) {
        const KyJsonContainer& e = list[i];
        if (e.getType() != KyJsonContainer::kObject) continue;
        KyLensFlareElement element;
        // The entry gives degrees; the element stores radians, converted below. The default of 180
        // matches the element's own default of pi.
        float amount = 180.0f, offset = 0.0f;
        KyDataUtil::getValue(e["Distance"], element.distance);
        KyDataUtil::getValue(e["Size"], element.size);
        KyDataUtil::getValue(e["Rotation Amount"], amount);
        KyDataUtil::getValue(e["Rotation Offset"], offset);
        KyDataUtil::getValue(e["Color"], element.color);
        // Seeding the vector, and the rectangle below, with the element's defaults keeps those
        // defaults for keys the entry lacks.
        KyVector2 shift(element.offsetX, element.offsetY);
        KyDataUtil::getValue(e["Offset"], shift);
        element.offsetX = shift.x;
        element.offsetY = shift.y;
        KyRect rect(element.u, element.v, element.width, element.height);
        KyDataUtil::getValue(e["Tex Coords"], rect);
        element.u = rect.x;
        element.v = rect.y;
        element.width = rect.width;
        element.height = rect.height;
        element.rotationAmount = amount * kFlareDegToRad;
        element.rotationOffset = offset * kFlareDegToRad;
        elements.push_back(element);
    }
}

// The cosine shrinks as the angle grows, so cosEnd is normally the smaller bound. With a fade from
// 20 to 40 degrees the bounds are 0.940 and 0.766, and a light 30 degrees off (0.866) gets about
// 0.58. Equal bounds never reach the division, because one of the two tests always catches them.
float KyLensFlareEntity::angleFade(const Params& p, float c) {
    if (c <= p.cosEnd) return 0.0f;
    if (c >= p.cosStart) return 1.0f;
    return (c - p.cosEnd) / (p.cosStart - p.cosEnd);
}

void KyLensFlareEntity::onPostLoad() {
    if (initiallyVisible) show();
    // readEntry appends to the element list, so an earlier load's elements and materials have to
    // go first.
    release();
    m_params = Params();
    KyJsonContainer db;
    std::string texture;
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (KyAssetFactory::readDatabase("LensFlareDB", db)) {
        const KyJsonContainer& entry = db[type.c_str()];
        if (KyDataUtil::getValue(entry["Texture"], texture) && factory &&
            factory->doesAssetExist("KyTextureAsset", texture.c_str())) {
            // Both materials are created whatever the entry says, since the additive choice is
            // read only afterwards and applied in draw().
            m_modulate = KyCorona::createSpriteMaterial(1, texture);
            m_additive = KyCorona::createSpriteMaterial(2, texture);
            readEntry(entry, m_params, m_elements);
            m_textured = true;
        }
    }
    // The tick is registered even when no texture was found; draw() then marks no viewport and the
    // tick has nothing to test.
    registerCoronaTick();
}

void KyLensFlareEntity::onPreRelease() {
    // The order matters: no new draws, then the flush and the release of materials, then the end
    // of the ticks.
    hide();
    release();
    unregisterTicks();
}

void KyLensFlareEntity::tickCorona(float) {
    const KyViewportManager* viewports = KyViewportManager::instance();
    const KyTickManager* ticks = KyTickManager::instance();
    const float real = ticks ? ticks->getRealStep() : 0.0f;
    // A fade time of 0 (or less) switches at once.
    const float step = m_params.occlusionFadeTime > 0.0f ? real / m_params.occlusionFadeTime : 1.0f;
    const int count = viewports ? std::min(viewports->getViewportCount(), kMaxViewports) : 0;
    const KyVector3 z = getTransform()->getWorldTransform().getRow(2);
    for (int i = 0; i < count; ++i) {
        // A viewport that drew nothing since the last tick costs no ray and keeps its visibility
        // unchanged.
        if (!m_drawn[i]) continue;
        const KyCamera& camera = viewports->getViewport(i).camera;
        const KyVector3 eye = camera.getEye();
        // The world Z axis points towards the light. The ray stops one unit short of the far
        // plane, the same distance at which drawElements places the light.
        if (KyLensFlareRayTestResult::isOccluded(eye, eye + z * (camera.getFar() - 1.0f)))
            m_visibility[i] = std::max(0.0f, m_visibility[i] - step);
        else
            m_visibility[i] = std::min(1.0f, m_visibility[i] + step);
        // The mark has to be earned again by the next draw.
        m_drawn[i] = false;
    }
}

void KyLensFlareEntity::draw(const KyGfxDrawParams& params) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!m_textured || !sort || !params.camera) return;
    const int v = sort->getViewport();
    // The mark is set before the visibility test. Visibility starts at 0, and without a mark the
    // tick would never test the viewport and raise it.
    m_drawn[v] = true;
    if (m_visibility[v] <= 0.0f) return;
    const KyVector3 z = getTransform()->getWorldTransform().getRow(2);
    // At or below this cosine angleFade would give 0, so no command is spent on an invisible
    // flare.
    if (dot(z, params.camera->getCameraTransform().getRow(1)) <= m_params.cosEnd) return;
    auto* d = static_cast<KyLensFlareDraw*>(sort->allocateCommandData(sizeof(KyLensFlareDraw), 16));
    if (!d) return;
    d->entity = this;
    d->direction[0] = z.x;
    d->direction[1] = z.y;
    d->direction[2] = z.z;
    d->visibility = m_visibility[v];
    if (m_params.additive)
        sort->submitDrawCommand(KyGfxSortTranslucencyType::UiAdditive, m_additive, nullptr, &drawElements, 0.0f);
    else
        sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate, m_modulate, nullptr, &drawElements,
                                           0.0f);
}

void KyLensFlareEntity::drawElements(void* data) {
    KyLensFlareDraw d;
    std::memcpy(&d, data, sizeof d);
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    KyGfx* gfx = KyGfx::instance();
    if (!sort || !util || !gfx || !d.entity) return;
    const KyCamera& camera = sort->getRenderCamera();
    const KyMatrix& axes = camera.getCameraTransform();  // right, forward, up, eye
    const KyVector3 eye = camera.getEye(), right = axes.getRow(0), forward = axes.getRow(1), up = axes.getRow(2);
    const KyVector3 z(d.direction[0], d.direction[1], d.direction[2]);
    const float reach = camera.getFar() - 1.0f;
    // a is the light's place on the screen and c the view centre; both are projected at the same
    // distance, so the elements can be spread along the line between them.
    const KyVector3 a = camera.worldToScreen(eye + z * reach);
    const KyVector3 c = camera.worldToScreen(eye + forward * reach);
    const float fade = angleFade(d.entity->m_params, dot(z, forward));
    const float p = camera.getProjection().m[1][1];
    for (const KyLensFlareElement& e : d.entity->m_elements) {
        // Distances above 1 pass the centre to the opposite side: with the light at x = 0.8 and
        // the centre at 0.5, a distance of 2 lands at 0.2.
        KyVector3 s = a + (c - a) * e.distance;
        s.x += e.offsetX;
        s.y += e.offsetY;
        const KyVector3 w = camera.screenToWorld(s.x, s.y, s.z);
        // Each sprite is pushed out along its view ray to the same distance from the eye, so one
        // size formula fits them all.
        const KyVector3 q = eye + (w - eye).normalized() * reach;
        // The height of the view at this distance is 2 * reach / p. With p = 2 and a reach of 1000
        // that is 1000 units, so a size of 0.1 gives 100, before the tile factor. A p of 0 is
        // replaced by 1 to avoid dividing by zero.
        const float size = e.size * 2.0f * reach / (p != 0.0f ? p : 1.0f) * camera.getTileRows();
        KyMatrix m;
        m.setRow(0, right * size, 0.0f);
        m.setRow(1, forward, 0.0f);
        m.setRow(2, up * size, 0.0f);
        m.setTranslation(q);
        // The sprite rolls as it moves sideways. At the middle, x = 0.5, only the offset remains;
        // at x = 0.25 an amount of pi adds a quarter of pi, or 45 degrees.
        const KySinCos sc = fastSinCos((0.5f - s.x) * e.rotationAmount + e.rotationOffset);
        KyMatrix turn;
        turn.m[0][0] = sc.cos;
        turn.m[0][2] = -sc.sin;
        turn.m[2][0] = sc.sin;
        turn.m[2][2] = sc.cos;
        // Angle fade, occlusion and the element's own alpha multiply: 0.5 * 0.5 * 200 gives 50.
        // Clamping keeps the cast to eight bits in range.
        const float alpha = std::clamp(std::round(fade * d.visibility * float(e.color.a)), 0.0f, 255.0f);
        // The turn is applied first, about the quad's own Y axis, so the sprite spins in its plane
        // before being scaled and set facing the camera.
        util->getBasicShaders().set3dXyzUvConstants(turn * m * camera.getViewProjection(),
                                                    KyColor{e.color.r, e.color.g, e.color.b, uint8_t(alpha)});
        // Each vertex holds a position in the XZ plane and its texture coordinates. The upper edge
        // takes e.v and the lower one e.v + e.height, as v runs downwards.
        const float quad[4][5] = {{-0.5f, 0, -0.5f, e.u, e.v + e.height},
                                  {0.5f, 0, -0.5f, e.u + e.width, e.v + e.height},
                                  {-0.5f, 0, 0.5f, e.u, e.v},
                                  {0.5f, 0, 0.5f, e.u + e.width, e.v}};
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
    }
}

void KyLensFlareEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera) return;
    const KyMatrix& viewProj = params.camera->getViewProjection();
    KyMatrix frame = getTransform()->getWorldTransform();
    frame.rotateXLocal(-1.5707964f);
    util->drawArrowLines(KyColor{255, 255, 255, 255}, 4.0f, 1.0f, 1.0f, frame * viewProj);
    // This turn builds on the previous one, so the second arrow is the first rotated a quarter
    // turn about its local Y axis.
    frame.rotateYLocal(1.5707964f);
    util->drawArrowLines(KyColor{255, 255, 255, 255}, 4.0f, 1.0f, 1.0f, frame * viewProj);
}
