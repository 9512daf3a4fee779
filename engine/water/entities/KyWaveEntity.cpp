/*
 * Ties one water wave to an entity's life and draws its outline in layout views. createWave,
 * updateWave and destroyWave fix the order of steps and leave the wave's kind to makeWave and
 * modifyWave, which derived classes supply; all three turn on m_wave, where null means that no
 * wave is held. Layout drawing enters through the callback set in the constructor and reaches
 * drawSelected by way of drawLayout, and the frame helpers give that method its matrices.
 */
#include "KyWaveEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfxUtil.h"
#include "KyPercentageProperty.h"
#include "KyWater.h"

KyWaveEntity::KyWaveEntity(bool withLayout, uint32_t editMask) : KyEntity(0), m_editMask(editMask) {
    if (withLayout) {
        m_layout = addComponent(new Ky3dLayoutComponent(this));
        m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& p) { drawLayout(p); };
    }
}

void KyWaveEntity::createWave() {
    if (m_wave) return;
    // With no water manager m_wave stays null, so a later call tries again.
    if (KyWater* water = KyWater::instance()) m_wave = makeWave(*water);
}

void KyWaveEntity::destroyWave() {
    // takeWave clears m_wave first, so a second call finds null and returns without dropping the
    // reference twice.
    KyWaterWave* wave = takeWave();
    if (!wave) return;
    // The manager's reference keeps the wave alive through its removal.
    wave->removeRef();
    if (KyWater* water = KyWater::instance()) water->removeWave(wave);
}

void KyWaveEntity::updateWave() {
    if (m_wave) modifyWave();
    updateLayoutBounds();
}

KyVector3 KyWaveEntity::worldPosition() const { return getTransform()->getWorldPosition(); }

float KyWaveEntity::worldRotationZ() const { return getTransform()->getWorldRotation().z; }

KyVector2 KyWaveEntity::worldScaleXY() const {
    const KyVector3& s = getTransform()->getWorldScale();
    return {s.x, s.y};
}

void KyWaveEntity::addFloat(const char* name, float& member) {
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>(name, member));
}

void KyWaveEntity::addPercentage(const char* name, float& member) {
    getProperties().add(new KyPercentageProperty(name, member));
}

void KyWaveEntity::addAngle(const char* name, float& member) {
    getProperties().add(new KyAngleProperty(name, member));
}

void KyWaveEntity::addBool(const char* name, bool& member) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>(name, member));
}

void KyWaveEntity::setTransformCallbackToUpdate() {
    getTransform()->setChangeCallback([this] { updateWave(); });
}

void KyWaveEntity::setLayoutBounds(const KyVector3& min, const KyVector3& max) {
    if (m_layout) m_layout->setLocalBounds(KyAabb(min, max));
}

KyMatrix KyWaveEntity::viewProjection(const Ky3dLayoutDrawParams& params) {
    // Without a camera the identity leaves outlines in world coordinates.
    return params.camera ? params.camera->getViewProjection() : KyMatrix::kIdentity;
}

KyMatrix KyWaveEntity::worldFrame(const Ky3dLayoutDrawParams& params) const {
    return getTransform()->getWorldTransform() * viewProjection(params);
}

KyMatrix KyWaveEntity::scaledFrame(const Ky3dLayoutDrawParams& params, float sx, float sy, float sz) const {
    // Only the diagonal is written, so the default-constructed matrix has to supply the identity's
    // other entries. The scale stands on the left because points are row vectors and are scaled
    // before they are placed.
    KyMatrix scale;
    scale.m[0][0] = sx;
    scale.m[1][1] = sy;
    scale.m[2][2] = sz;
    return scale * worldFrame(params);
}

void KyWaveEntity::drawRectangle(const KyColor& color, float x, float y, float z, const KyMatrix& mvp) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    const KyVector3 c[4] = {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}};
    // The modulo closes the loop: for i = 3 the line runs from c[3] back to c[0].
    for (int i = 0; i < 4; ++i) gfx->drawLine3d(color, c[i], c[(i + 1) % 4], mvp);
}

void KyWaveEntity::drawRangeCylinders(float rangeStart, float rangeEnd, float magnitude, const KyMatrix& mvp) {
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (!gfx) return;
    // The height passed is the full span, so a magnitude of 1.5 gives 3.
    if (rangeStart > 0.0f) gfx->drawCylinderLines(kGrey, 2.0f * magnitude, rangeStart, 32, mvp);
    gfx->drawCylinderLines(kLightRed, 2.0f * magnitude, rangeEnd, 32, mvp);
}

void KyWaveEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (params.draw) drawSelected(params);
}
