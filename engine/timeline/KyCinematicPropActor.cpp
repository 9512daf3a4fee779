/*
 * Shows a static model with its shadow, reflection and collision body for a cinematic. onLoad
 * resolves the models and builds the body, show and hide switch drawing and collision together,
 * and onAdvance stores the world matrix that all drawing and the body use. The draw component
 * calls back into draw and the shadow lambda, and each applies the draw distance itself.
 */
#include "KyCinematicPropActor.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"

#include <cmath>

const KyTypeRecord KyCinematicPropActor::kTypeRecord{"KyCinematicPropActor", &KyCinematicActor::kTypeRecord};

KyCinematicPropActor::KyCinematicPropActor() : m_draw(std::make_unique<Ky3dDrawComponent>(nullptr, false, true)) {
    KyProperties& p = getProperties();
    p.add(new KyAssetNameProperty("KyStaticModelAsset", "Model", modelName));
    p.add(new KyAssetNameProperty("KyStaticModelAsset", "Reflection Model", reflectionModelName));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Draw Shadow", drawShadow));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", drawDistance));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Color", color));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Rejection Scale Modifier", rejectionScaleModifier));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Use LOD 1 Low Spec", useLod1LowSpec));
    m_body.addProperties(p);
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& params) {
        const float d = std::sqrt(distanceSquared(params.eye, m_draw->getBounds().getCenter()));
        // Written as a negated less-than so that a distance equal to the limit, or one that is not
        // a number, is rejected too: at a limit of 50, 49.9 casts a shadow and 50 does not.
        if (!(d < drawDistance)) return;
        // Colour and rejection scale are copied at every draw, so a property changed during play
        // takes effect at once.
        m_model.color = color;
        m_model.rejectionScale = rejectionScaleModifier;
        m_model.drawShadow(m_world, params, d);
    };
    getEventMap().registerHandler("Show", [this](const KyParams&) { show(); });
    getEventMap().registerHandler("Hide", [this](const KyParams&) { hide(); });
}

KyCinematicPropActor::~KyCinematicPropActor() { hide(); }

void KyCinematicPropActor::onLoad(const KyFastContainer&) {
    m_model.setModelAsset(modelName);
    m_reflection.setModelAsset(reflectionModelName);
    m_draw->shadow = drawShadow;
    // Reflection is enabled only when the second model has an asset, since draw uses that model
    // alone for flagged passes.
    m_draw->reflect = m_reflection.asset != nullptr;
    // Builds the body without adding it to the world; show does that.
    m_body.create(kCollisionFlags, kCollisionGroup, kCollisionMask, 0);
}

void KyCinematicPropActor::show() {
    m_draw->show();
    // The body enters at the matrix the last onAdvance stored; later advances move it.
    m_body.addToWorld(m_world);
    m_visible = true;
}

void KyCinematicPropActor::hide() {
    m_draw->hide();
    m_body.removeFromWorld();
    m_visible = false;
}

void KyCinematicPropActor::onStart() {
    KyCinematicActor::onStart();
    if (initiallyVisible) show();
}

void KyCinematicPropActor::onStop() { hide(); }

void KyCinematicPropActor::onAdvance(float) {
    // Refreshed while hidden as well, so a later "Show" places the body where the actor is now.
    m_world = getWorldTransform();
    m_draw->updateVisibilityFromLocal(m_model.getAabb(), m_world);
    if (m_body.isInWorld()) m_body.update(m_world, getWorldVelocity());
}

void KyCinematicPropActor::draw(const KyGfxDrawParams& params) {
    // Cleared first, so a draw rejected by distance leaves null rather than the previous instance.
    m_lastDrawn = nullptr;
    const float d = std::sqrt(distanceSquared(params.eye, m_draw->getBounds().getCenter()));
    if (!(d < drawDistance)) return;
    // The flag selects the reflection model in place of the main one.
    KyStaticModelInstance& instance = params.flag ? m_reflection : m_model;
    instance.rejectionScale = rejectionScaleModifier;
    instance.color = color;
    instance.draw(m_world, params, d);
    m_lastDrawn = &instance;
}

void KyCinematicPropActor::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (!m_visible || !params.camera) return;
    // The centre is worked out from the model's bounds and m_world here, not read from the draw
    // component as in draw.
    const KyVector3 centre = KyAabb(m_model.getAabb(), m_world).getCenter();
    const float d = std::sqrt(distanceSquared(params.camera->getEye(), centre));
    if (d < drawDistance) m_model.draw(m_world, KyGfxDrawParams(*params.camera), d);
}
