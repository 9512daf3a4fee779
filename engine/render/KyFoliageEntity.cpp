/*
 * Turns one placed quad into records for the foliage manager. The constructor connects the layout,
 * draw and script components to the methods here; loading then computes the bounds and takes a
 * colour and a shadow bucket, which are held and released as a pair. Each later pass calls back
 * in, and the entity appends a record if the viewer is near enough. Baking fills m_baked, which
 * calcColor reads unless a manual colour is set.
 */
#include "KyFoliageEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyLightUtil.h"
#include "KyScriptComponent.h"

#include <cfloat>
#include <cmath>

namespace {
// Each entity before its children: every hit moves the segment's end.
void foliageRayWalk(const KyEntity* entity, const KyVector3& start, KyVector3& end) {
    if (const Ky3dLayoutComponent* layout = entity->getComponent<Ky3dLayoutComponent>())
        if (layout->rayTestFunction) layout->rayTestFunction(start, end);
    // `end` is passed by reference, so children and later siblings are tested against the segment
    // as earlier hits left it.
    for (const KyEntity* child : entity->getChildren()) foliageRayWalk(child, start, end);
}
}  // namespace

const KyTypeRecord KyFoliageEntity::kTypeRecord{"KyFoliageEntity", &KyEntity::kTypeRecord};

KyFoliageEntity::KyFoliageEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    m_textureProperty = p.add(new KyAssetProperty<KyTextureAsset>("Texture Asset", textureAsset));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Fog Enabled", fogEnabled));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Manual Color", manualColor));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Receive Shadows", receiveShadows));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Directional Lighting", directionalLighting));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("U0", u0));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("V0", v0));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("U1", u1));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("V1", v1));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Flip U", flipU));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Pivot Top", pivotTop));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", drawDistance));

    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_draw = addComponent(new Ky3dDrawComponent(this, false, false));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& params) { drawShadow(params); };
    m_script = addComponent(new KyScriptComponent(this, 100, false));
    m_script->addInputPlug("Show", KyParamDecl(), this, &KyFoliageEntity::onShow);
    m_script->addInputPlug("Hide", KyParamDecl(), this, &KyFoliageEntity::onHide);
    getTransform()->setChangeCallback([this]() { transformModified(); });
}

KyFoliageEntity::~KyFoliageEntity() {
    m_draw->hide();
    // After onPreRelease the pointers are already null, and releasing null does nothing.
    releaseBuckets();
}

void KyFoliageEntity::onLoadFinished() {
    transformModified();
    // Does nothing until kFlagPostLoaded is set; before that, taking the buckets is left to
    // onPostLoad.
    textureModified();
}

void KyFoliageEntity::onPostLoad() {
    KyConfigManager* config = KyConfigManager::instance();
    const bool* highQuality = config ? config->findBool("HighQualityScreenShots") : nullptr;
    // These overrides must come before the buckets are taken, since fogEnabled selects the
    // bucket's group. FLT_MAX squared overflows to infinity, so no finite distance is culled in
    // makeInstance or drawShadow.
    if (highQuality && *highQuality) {
        drawDistance = FLT_MAX;
        fogEnabled = true;
    }
    if (initiallyVisible) m_draw->show();
    releaseBuckets();
    KyFoliageManager* manager = KyFoliageManager::instance();
    if (manager && getTextureAsset()) {
        m_bucket = manager->createBucket(getTextureAsset(), fogEnabled);
        m_shadowBucket = manager->createShadowBucket(getTextureAsset());
    }
}

void KyFoliageEntity::onPreRelease() {
    m_draw->hide();
    releaseBuckets();
}

void KyFoliageEntity::releaseBuckets() {
    KyFoliageManager* manager = KyFoliageManager::instance();
    if (manager) {
        manager->releaseBucket(m_bucket);
        manager->releaseShadowBucket(m_shadowBucket);
    }
    // Cleared even without a manager, so a second call cannot release the same reference twice.
    m_bucket = nullptr;
    m_shadowBucket = nullptr;
}

void KyFoliageEntity::textureModified() {
    if (!hasFlag(kFlagPostLoaded)) return;
    releaseBuckets();
    KyFoliageManager* manager = KyFoliageManager::instance();
    if (manager && getTextureAsset()) {
        m_bucket = manager->createBucket(getTextureAsset(), fogEnabled);
        m_shadowBucket = manager->createShadowBucket(getTextureAsset());
    }
}

KyRetVal KyFoliageEntity::onShow(const KyParams&) {
    m_draw->show();
    return KyRetVal::none();
}

KyRetVal KyFoliageEntity::onHide(const KyParams&) {
    m_draw->hide();
    return KyRetVal::none();
}

void KyFoliageEntity::transformModified() {
    const KyVector3 p = getTransform()->getWorldPosition();
    const KyVector3& s = getTransform()->getWorldScale();
    // The box uses s.x for both x and y because the quad turns about the vertical axis and may
    // point any way. At the origin with scale (2, 4, 1) it spans -2..2 in x and y and 0..2 in z,
    // or -2..0 with pivotTop.
    const float zLo = pivotTop ? p.z - 2.0f * s.z : p.z;
    const float zHi = pivotTop ? p.z : p.z + 2.0f * s.z;
    const KyAabb world(KyVector3(p.x - s.x, p.y - s.x, zLo), KyVector3(p.x + s.x, p.y + s.x, zHi));
    m_draw->updateVisibility(world);
    // Local bounds are in units before scaling, so y is divided by s.y to come out s.x wide: for
    // scale (2, 4, 1) the ratio is 0.5, and 0.5 x 4 gives 2 again. A zero s.y falls back to 1.
    const float ratio = s.y != 0.0f ? s.x / s.y : 1.0f;
    m_layout->setLocalBounds(pivotTop ? KyAabb(KyVector3(-1, -ratio, -2), KyVector3(1, ratio, 0))
                                      : KyAabb(KyVector3(-1, -ratio, 0), KyVector3(1, ratio, 2)));
    m_sphereCentre = world.getCenter();
    // Half the diagonal encloses the box: 4 x 4 x 2 has a diagonal of 6, so the radius is 3.
    // drawShadow picks cascades with this sphere.
    m_sphereRadius = (world.max - world.min).length() * 0.5f;
}

KyColor KyFoliageEntity::calcColor() const {
    if (manualColor) return color;
    // Row 1 of the entity's own transform is used, not the direction to the viewer, so the shade
    // stays the same as the quad turns to follow the camera.
    const KyVector3 axisY = getTransform()->getWorldTransform().getRow(1);
    const KyVector3 c = KyFoliageShading::received(m_baked, KyFoliageShading::facing(directionalLighting, axisY));
    return KyColor(KyFoliageShading::toByte(c.x), KyFoliageShading::toByte(c.y), KyFoliageShading::toByte(c.z), 255);
}

bool KyFoliageEntity::makeInstance(const KyVector3& eye, KyFoliageInstance& out) const {
    const KyVector3 p = getTransform()->getWorldPosition();
    // Measured from the entity's position, not the quad's centre; a viewer exactly at the limit
    // still gets a record.
    if (distanceSquared(p, eye) > drawDistance * drawDistance) return false;
    const KyVector3& s = getTransform()->getWorldScale();
    out.halfWidth = KyFoliageShading::horizontalRight(p, eye) * s.x;
    out.halfHeight = KyVector3(0.0f, 0.0f, s.z);
    // A record stores the quad's centre, half a height above the position or below it when
    // hanging.
    out.position = pivotTop ? p - out.halfHeight : p + out.halfHeight;
    out.color = calcColor();
    // Swapping the ends mirrors the picture but keeps the same part of the texture: 0.25..0.5
    // becomes 0.5..0.25.
    out.u0 = flipU ? u1 : u0;
    out.u1 = flipU ? u0 : u1;
    out.v0 = v0;
    out.v1 = v1;
    return true;
}

void KyFoliageEntity::draw(const KyGfxDrawParams& params) {
    KyFoliageManager* manager = KyFoliageManager::instance();
    if (!manager || !m_bucket) return;
    KyFoliageInstance instance;
    if (makeInstance(params.eye, instance)) manager->addInstance(m_bucket, instance);
}

void KyFoliageEntity::drawShadow(const KyGfxDrawShadowParams& params) {
    KyFoliageManager* manager = KyFoliageManager::instance();
    const KyVector3 p = getTransform()->getWorldPosition();
    if (!manager || !m_shadowBucket || distanceSquared(p, params.eye) > drawDistance * drawDistance) return;
    const uint32_t mask = KyFoliageShading::cascadeMask(params, m_sphereCentre, m_sphereRadius);
    if (!mask) return;
    const KyVector3& s = getTransform()->getWorldScale();
    // Shadow quads stand along the light-facing up axis rather than world z, so the pivot offset
    // follows that axis. The orientation is the one the last submitShadowBuckets left, as it is
    // rebuilt only after the casters have run.
    const KyVector3 up = manager->getShadowOrientation().getRow(2) * s.z;
    KyFoliageShadowInstance r;
    r.position = pivotTop ? p - up : p + up;
    r.halfWidth = s.x;
    r.halfHeight = s.z;
    r.u0 = flipU ? u1 : u0;
    r.u1 = flipU ? u0 : u1;
    r.v0 = v0;
    r.v1 = v1;
    manager->addShadowInstance(m_shadowBucket, r, mask);
}

void KyFoliageEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyFoliageManager* manager = KyFoliageManager::instance();
    // The preview goes past the buckets, so it needs a texture but not m_bucket.
    if (!manager || !params.camera || !getTextureAsset()) return;
    KyFoliageInstance instance;
    if (makeInstance(params.camera->getEye(), instance))
        manager->drawLayoutInstance(getTextureAsset(), fogEnabled, instance);
}

void KyFoliageEntity::onBake(KyBinaryDataWriter& writer) {
    const KyVector3 p = getTransform()->getWorldPosition();
    const float sz = getTransform()->getWorldScale().z;
    // The sample point stays above the position even with "Pivot Top".
    const KyVector3 top = p + KyVector3(0.0f, 0.0f, 2.0f * sz);
    // The ray runs from the top down to this point, and a hit moves the point up to the surface:
    // with z 10 and scale 3 it starts at 13 under a top of 16, and a hit at 14.5 samples there.
    KyVector3 sample = p + KyVector3(0.0f, 0.0f, sz);
    const KyEntity* root = getRootEntity();
    foliageRayWalk(root, top, sample);
    KyMatrix at;
    at.setTranslation(sample);
    KyLightUtil::KyLightInfo info(KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0)), at);
    KyLightUtil::gatherLights(root, info);
    KyLightUtil::gatherOccluders(root, nullptr, info);
    m_baked = KyFoliageShading::fromCalc(KyLightUtil::calcLight(sample, info, receiveShadows));
    const uint32_t packed = KyFoliageShading::pack(m_baked);
    // An unlit result writes nothing, and onLoadBaked then leaves m_baked as it was.
    if (!KyFoliageShading::isUnlit(packed)) writer.writeValue(packed);
}

void KyFoliageEntity::onLoadBaked(KyBinaryDataReader& reader) {
    uint32_t packed = 0;
    if (reader.read(packed)) m_baked = KyFoliageShading::unpack(packed);
}

void KyFoliageEntity::onClearBaked() { m_baked = KyFoliageShading::Light(); }
