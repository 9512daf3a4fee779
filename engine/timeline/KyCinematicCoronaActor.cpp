/*
 * Joins a corona to a draw component whose callback draws it at the matrix stored by the latest
 * advance. Start, stop and the two events all go through show and hide, which switch the component
 * and the visible flag together.
 */
#include "KyCinematicCoronaActor.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"

const KyTypeRecord KyCinematicCoronaActor::kTypeRecord{"KyCinematicCoronaActor", &KyCinematicActor::kTypeRecord};

KyCinematicCoronaActor::KyCinematicCoronaActor()
    : m_draw(std::make_unique<Ky3dDrawComponent>(nullptr, false, true)) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    m_corona.addProperties(p, textureName);
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { m_corona.draw(m_world, params); };
    getEventMap().registerHandler("Show", [this](const KyParams&) { show(); });
    getEventMap().registerHandler("Hide", [this](const KyParams&) { hide(); });
}

// Members are destroyed in reverse order, the corona before the draw component, so the component
// is hidden while everything its callback uses still exists.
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
    // The matrix is kept because drawing happens later, through the callback, and the layout
    // sphere uses it too.
    m_world = getWorldTransform();
    const KyVector3 at = m_world.getTranslation();
    const float r = m_corona.queryRadius;
    // The bounds are a cube around the actor: a radius of 2 at (10, 0, 0) spans (8, -2, -2) to
    // (12, 2, 2).
    m_draw->updateVisibility(KyAabb(at - KyVector3(r, r, r), at + KyVector3(r, r, r)));
    m_corona.testVisibility(at);
}

void KyCinematicCoronaActor::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (m_visible && params.camera)
        drawDebugSphere(KyColor{128, 128, 128, 255}, m_corona.queryRadius, m_world * params.camera->getViewProjection());
}
