/*
 * Ties a dynamic light to an entity's transform, its script plugs and a motion. Placement flows
 * one way: a motion moves the entity, the transform's change callback runs refresh, and refresh
 * copies the result into the light and updates it. Lighting is a separate path, where post-load
 * and the plugs only enable or disable the light, so it can be moved while off and lit later in
 * the right place.
 */
#include "KyDynamicLightEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyMotionComponent.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyDynamicLightEntity::kTypeRecord{"KyDynamicLightEntity", &KyEntity::kTypeRecord};

KyDynamicLightEntity::KyDynamicLightEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially On", initiallyOn));
    // The properties are given the light's own fields, so there is no second copy on the entity to
    // keep in step.
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Diffuse Color", m_light.diffuseColor));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Specular Color", m_light.specularColor));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Factor", m_light.factor));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Falloff Range Min", m_light.falloffRangeMin));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Falloff Range Max", m_light.falloffRangeMax));
    p.add(new KyAngleProperty("Cone Angle", m_light.coneAngle));
    p.add(new KyAngleProperty("Penumbra Angle", m_light.penumbraAngle));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", m_light.drawDistance));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Reflecting", m_light.reflecting));

    getTransform()->setChangeCallback([this]() { refresh(); });
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_script->addInputPlug("TurnOn", KyParamDecl(), this, &KyDynamicLightEntity::onTurnOn);
    m_script->addInputPlug("TurnOff", KyParamDecl(), this, &KyDynamicLightEntity::onTurnOff);
    m_motion = addComponent(new KyMotionComponent(this, this));
}

KyDynamicLightEntity::~KyDynamicLightEntity() { m_light.disable(); }

void KyDynamicLightEntity::onPostLoad() {
    // Inserts the light with the bounds of its latest update, so the placement has to be refreshed
    // before this runs.
    if (initiallyOn) m_light.enable();
}

void KyDynamicLightEntity::onPreRelease() { m_light.disable(); }

void KyDynamicLightEntity::refresh() {
    const KyMatrix& world = getTransform()->getWorldTransform();
    m_light.position = world.getTranslation();
    // Row 1 is the world Y axis; an unrotated entity therefore lights along (0, 1, 0), not along
    // the light's own default of -Z.
    m_light.direction = world.getRow(1);
    m_light.update();
}

// Leaves the light alone; it follows through the change callback set in the constructor.
void KyDynamicLightEntity::onMotionUpdate() { getTransform()->setWorldTransform(m_motion->transform, true); }

KyRetVal KyDynamicLightEntity::onTurnOn(const KyParams&) {
    m_light.enable();
    return KyRetVal::none();
}

KyRetVal KyDynamicLightEntity::onTurnOff(const KyParams&) {
    m_light.disable();
    return KyRetVal::none();
}

void KyDynamicLightEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!params.draw || !params.camera) return;
    // Draws from the record, so the outline shows the ranges and angles of the last update, and
    // shows them for an unlit light too.
    KyDynamicLight::drawShape(m_light.getRecord(), params.camera->getViewProjection());
}
