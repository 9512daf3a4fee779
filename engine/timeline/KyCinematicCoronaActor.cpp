#include "KyCinematicCoronaActor.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAngleProperty.h"
#include "KyAssetNameProperty.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"

const KyTypeRecord KyCinematicCoronaActor::kTypeRecord{"KyCinematicCoronaActor", &KyCinematicActor::kTypeRecord};

KyCinematicCoronaActor::KyCinematicCoronaActor()
    : m_draw(std::make_unique<Ky3dDrawComponent>(nullptr, false, true)) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Cheap", m_corona.cheap));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", m_corona.drawDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Fade Distance", m_corona.fadeDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Query Radius", m_corona.queryRadius));
    p.add(new KyAngleProperty("Cone Angle", m_corona.coneAngle));
    p.add(new KyAngleProperty("Penumbra Angle", m_corona.penumbraAngle));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Enable Back Light", m_corona.backLight));
    p.add(new KyAssetNameProperty("KyTextureAsset", "Texture Name", textureName));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Texture Size Screen Space", m_corona.screenSpaceSize));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Texture Size", m_corona.size));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Texture Color", m_corona.color));
    p.add(new KyAngleProperty("Rotation Offset", m_corona.rotationOffset));
    p.add(new KyAngleProperty("Rotation Amount", m_corona.rotationAmount));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { m_corona.draw(m_world, params); };
    getEventMap().registerHandler("Show", [this](const KyParams&) { show(); });
    getEventMap().registerHandler("Hide", [this](const KyParams&) { hide(); });
}

KyCinematicCoronaActor::~KyCinematicCoronaActor() { hide(); }

void KyCinematicCoronaActor::onLoad(const KyFastContainer&) { m_corona.loadTexture(textureName); }

void KyCinematicCoronaActor::show() {
    m_draw->show();
    m_visible = true;
}

void KyCinematicCoronaActor::hide() {
    m_draw->hide();
    m_visible = false;
}

void KyCinematicCoronaActor::onStart() {
    KyCinematicActor::onStart();
    if (initiallyVisible) show();
}

void KyCinematicCoronaActor::onStop() { hide(); }

void KyCinematicCoronaActor::onAdvance(float) {
    m_world = getWorldTransform();
    const KyVector3 at = m_world.getTranslation();
    const float r = m_corona.queryRadius;
    m_draw->updateVisibility(KyAabb(at - KyVector3(r, r, r), at + KyVector3(r, r, r)));
    m_corona.testVisibility(at);
}

void KyCinematicCoronaActor::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (m_visible && params.camera)
        drawDebugSphere(KyColor{128, 128, 128, 255}, m_corona.queryRadius, m_world * params.camera->getViewProjection());
}
