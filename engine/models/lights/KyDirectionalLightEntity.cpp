/*
 * Overwrites the light manager's one directional light from the entity's placement and colours,
 * and draws an outline of it in the layout view. The script plug goes through onTrigger to apply,
 * which writes position, direction and colours; onMotionUpdate writes only the first two, from the
 * motion's transform. Both paths write the same shared light, so whichever ran last decides where
 * it points.
 */
#include "KyDirectionalLightEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfxUtil.h"
#include "KyLightManager.h"
#include "KyMotionComponent.h"
#include "KyNotifyProperty.h"
#include "KyScriptComponent.h"

#include <cmath>

const KyTypeRecord KyDirectionalLightEntity::kTypeRecord{"KyDirectionalLightEntity", &KyEntity::kTypeRecord};

KyDirectionalLightEntity::KyDirectionalLightEntity() : KyEntity(0) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Default Light", defaultLight));
    getProperties().add(new KyBasicProperty<KyColor, KyProperty::kColor>("Front Color", frontColor));
    getProperties().add(new KyBasicProperty<KyColor, KyProperty::kColor>("Back Color", backColor));
    getProperties().add(new KyBasicProperty<KyColor, KyProperty::kColor>("Specular Color", specularColor));
    getProperties().add(new KyBasicProperty<KyColor, KyProperty::kColor>("Foliage Color", foliageColor));
    getProperties().add(new KyNotifyProperty("Apply"));
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyDirectionalLightEntity::onTrigger);
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    // Sized after the arrows of drawLayout, which run 10 units along -Z from a circle of radius 4;
    // change both together.
    m_layout->setLocalBounds(KyAabb(KyVector3(-4, -4, -10), KyVector3(4, 4, 0)));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& p) { drawLayout(p); };
    m_motion = addComponent(new KyMotionComponent(this, this));
}

void KyDirectionalLightEntity::apply() {
    KyLightManager* lights = KyLightManager::instance();
    if (!lights) return;
    const KyMatrix& world = getTransform()->getWorldTransform();
    KyLightManager::KyDirectionalLight& sun = lights->directionalLight;
    sun.position = world.getTranslation();
    // Row 2 is the entity's world Z axis, so an unrotated entity shines along (0, 0, -1).
    sun.direction = world.getRow(2) * -1.0f;
    sun.frontColor = frontColor;
    sun.backColor = backColor;
    sun.specularColor = specularColor;
    sun.foliageColor = foliageColor;
}

void KyDirectionalLightEntity::onMotionUpdate() {
    KyLightManager* lights = KyLightManager::instance();
    if (!lights) return;
    // Reads the motion's transform rather than the entity's, so a later apply puts the light back
    // where the entity stands.
    lights->directionalLight.position = m_motion->transform.getTranslation();
    lights->directionalLight.direction = m_motion->transform.getRow(2) * -1.0f;
}

KyRetVal KyDirectionalLightEntity::onTrigger(const KyParams&) {
    apply();
    return KyRetVal::none();
}

void KyDirectionalLightEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera) return;
    const KyColor green{128, 255, 128, 255};
    const KyMatrix& viewProj = params.camera->getViewProjection();
    // The forward (Y) axis turned onto the light's direction (-Z).
    KyMatrix frame = getTransform()->getWorldTransform();
    frame.rotateXLocal(-1.5707964f);
    util->drawArrowLines(green, 10.0f, 1.0f, 1.0f, frame * viewProj);
    const KyVector3 x = frame.getRow(0), z = frame.getRow(2), origin = frame.getTranslation();
    for (float degrees : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float a = degrees * 0.017453292f;
        KyMatrix arrow = frame;
        // Sets the arrow on a circle around the light's axis: at 45 degrees the offset is 4 *
        // 0.7071, about 2.83, along both x and z; at 135 degrees the x part becomes -2.83.
        arrow.setTranslation(origin + x * (4.0f * std::cos(a)) + z * (4.0f * std::sin(a)));
        // Turns the arrow about its own shaft, so its head faces a different way on each corner
        // while the arrows stay parallel.
        arrow.rotateYLocal(-(1.5707964f + a));
        util->drawArrowLines(green, 10.0f, 1.0f, 1.0f, arrow * viewProj);
    }
}
