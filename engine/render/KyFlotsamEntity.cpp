/*
 * Connects one floating quad to the water and to the flotsam manager's buckets. The constructor
 * hooks draw, drawLayout and transformModified to its components and transform. onPostLoad starts
 * the "Build" tick and takes a bucket; onPreRelease gives both up. In between, draw and tickBuild
 * work through two flags: draw raises m_drawn and adds an instance once m_placed is set, and
 * tickBuild uses up the mark and moves the entity onto the water.
 */
#include "KyFlotsamEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfxDrawParams.h"
#include "KyTickManager.h"
#include "KyWater.h"
#include "KyWaterQuery.h"
#include "KyWaterSurface.h"

const KyTypeRecord KyFlotsamEntity::kTypeRecord{"KyFlotsamEntity", &KyEntity::kTypeRecord};

KyFlotsamEntity::KyFlotsamEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    m_textureProperty = p.add(new KyAssetProperty<KyTextureAsset>("Texture Asset", textureAsset));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Fog Enabled", fogEnabled));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Ambient Color", ambientColor));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Diffuse Color", diffuseColor));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("U0", u0));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("V0", v0));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("U1", u1));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("V1", v1));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", drawDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Offset Z", offsetZ));

    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    getTransform()->setChangeCallback([this]() { transformModified(); });
}

// Covers an entity destroyed without onPreRelease. After that call m_ticking is false and m_bucket
// null, so nothing is unregistered or released twice.
KyFlotsamEntity::~KyFlotsamEntity() {
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, "Build");
    m_draw->hide();
    releaseBucket();
}

KyColor KyFlotsamEntity::lerpColor(const KyColor& a, const KyColor& b, float t) {
    auto mix = [t](uint8_t x, uint8_t y) {
        // The added half rounds to nearest: 128 and 255 at t = 0.5 give 191.5 + 0.5 = 192. The
        // clamp comes before the cast because a t outside 0 to 1 can leave the byte range, where
        // the conversion is undefined.
        const float v = float(x) * (1.0f - t) + float(y) * t + 0.5f;
        return uint8_t(v <= 0.0f ? 0.0f : (v >= 255.0f ? 255.0f : v));
    };
    return KyColor(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
}

void KyFlotsamEntity::onLoadFinished() {
    transformModified();
    textureModified();
}

void KyFlotsamEntity::onPostLoad() {
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyFlotsamEntity::tickBuild, "Build");
        m_ticking = true;
    }
    m_draw->show();
    // Gives back a bucket that is already held before the pointer is overwritten.
    releaseBucket();
    KyFlotsamManager* manager = KyFlotsamManager::instance();
    if (manager && getTextureAsset()) m_bucket = manager->createBucket(getTextureAsset(), fogEnabled);
}

void KyFlotsamEntity::onPreRelease() {
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, "Build");
    m_ticking = false;
    m_draw->hide();
    releaseBucket();
}

void KyFlotsamEntity::releaseBucket() {
    // The manager ignores a null bucket, so this may be called when none is held.
    if (KyFlotsamManager* manager = KyFlotsamManager::instance()) manager->releaseBucket(m_bucket);
    m_bucket = nullptr;
}

void KyFlotsamEntity::textureModified() {
    // Without the flag there is nothing to swap, as onPostLoad takes the bucket itself.
    if (!hasFlag(kFlagPostLoaded)) return;
    releaseBucket();
    KyFlotsamManager* manager = KyFlotsamManager::instance();
    if (manager && getTextureAsset()) m_bucket = manager->createBucket(getTextureAsset(), fogEnabled);
}

void KyFlotsamEntity::transformModified() {
    const KyVector3 p = getTransform()->getWorldPosition();
    const KyVector3& s = getTransform()->getWorldScale();
    // The X scale also serves as the Y extent, since the quad turns with the camera and its width
    // can point any way in the X-Y plane. Scale (2, 1, 3) gives half-extents 2, 2, 3.
    m_draw->updateVisibility(KyAabb(KyVector3(p.x - s.x, p.y - s.x, p.z - s.z), KyVector3(p.x + s.x, p.y + s.x, p.z + s.z)));
    // Cancels the Y scale so the layout box gets the same extent in X and Y: with scales 2 and 0.5
    // the ratio is 4, and 4 x 0.5 = 2. A zero Y scale falls back to 1 to avoid the division.
    const float ratio = s.y != 0.0f ? s.x / s.y : 1.0f;
    m_layout->setLocalBounds(KyAabb(KyVector3(-1, -ratio, -1), KyVector3(1, ratio, 1)));
}

void KyFlotsamEntity::draw(const KyGfxDrawParams& params) {
    const KyVector3 p = getTransform()->getWorldPosition();
    if (distanceSquared(p, params.eye) > drawDistance * drawDistance) return;
    // Must be set before the placement test below: tickBuild places only marked entities, so an
    // unplaced one that returned first would never be placed.
    m_drawn = true;
    KyFlotsamManager* manager = KyFlotsamManager::instance();
    if (!m_placed || !m_bucket || !manager) return;
    manager->addInstance(m_bucket, makeInstance(m_color));
}

KyFlotsamInstance KyFlotsamEntity::makeInstance(const KyColor& color) const {
    KyFlotsamInstance r;
    r.position = getTransform()->getWorldPosition();
    r.scale = getTransform()->getWorldScale();
    r.color = color;
    r.u0 = u0;
    r.v0 = v0;
    r.u1 = u1;
    r.v1 = v1;
    return r;
}

void KyFlotsamEntity::tickBuild(float) {
    if (!m_drawn) return;
    const KyVector3 p = getTransform()->getWorldPosition();
    KyWater* water = KyWater::instance();
    // The search repeats on each marked tick until a surface is found. The colour is sampled only
    // at that moment, so later changes to the two colour properties do not reach m_color.
    if (!m_surface && water) {
        m_surface = water->findSurface(p, false);
        if (m_surface) m_color = lerpColor(ambientColor, diffuseColor, m_surface->sampleWaterMap(p));
    }
    KyWaterPhysicsVertex query;
    query.position = p;
    // Preset so that the height is defined even without a water instance.
    query.height = kKyNoWaterHeight;
    if (water) water->getSurfaceDataAtPoint(query, p);
    // Only Z changes: a water height of 10 with an offset of 0.5 puts the quad at 10.5.
    getTransform()->setWorldPosition(KyVector3(p.x, p.y, query.height + offsetZ), true);
    m_drawn = false;
    m_placed = true;
}

// Needs neither a bucket nor a placement, so it can draw before any tick has run. It uses
// diffuseColor because m_color is set only by tickBuild.
void KyFlotsamEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyFlotsamManager* manager = KyFlotsamManager::instance();
    if (!manager || !params.camera || !getTextureAsset()) return;
    const KyVector3 p = getTransform()->getWorldPosition();
    if (distanceSquared(p, params.camera->getEye()) > drawDistance * drawDistance) return;
    manager->drawLayoutInstance(getTextureAsset(), fogEnabled, makeInstance(diffuseColor));
}
