/*
 * Draws one static model through a shader patch that carries its paint. Loading sets the model and
 * fills the patch from the skin, and the model keeps a pointer to that patch. Each advance stores
 * the world transform and moves the bounds; both draw callbacks use that transform and take the
 * eye distance from the centre of the bounds.
 */
#include "KyCinematicPaintedPropActor.h"

#include "Ky3dDrawComponent.h"
#include "KyBasicProperty.h"
#include "KyBoatModelSet.h"
#include "KyGameUtil.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyStaticModelInstance.h"
#include "KyStringProperty.h"
#include "KyTexture.h"

const KyTypeRecord KyCinematicPaintedPropActor::kTypeRecord{"KyCinematicPaintedPropActor",
                                                            &KyCinematicActor::kTypeRecord};

KyCinematicPaintedPropActor::KyCinematicPaintedPropActor()
    : m_model(std::make_unique<KyStaticModelInstance>()),
      m_draw(std::make_unique<Ky3dDrawComponent>(nullptr, false, true)) {
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Model", model));
    p.add(new KyStringProperty("Skin", skin));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Decal Number", decalNumber));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& params) { drawShadow(params); };
}

KyCinematicPaintedPropActor::~KyCinematicPaintedPropActor() {
    m_draw->hide();
    // Members are destroyed in reverse order, so the patch goes before the model. Clearing the
    // pointer keeps the model from holding a dead patch meanwhile.
    m_model->shaderPatch = nullptr;
}

void KyCinematicPaintedPropActor::onLoad(const KyFastContainer&) { rebuildModel(); }

void KyCinematicPaintedPropActor::rebuildModel() {
    if (model.empty()) m_model->clear();
    else m_model->setModelAsset(model);
    m_model->rejectionScale = 0.0f;
    // Emptied first so that a rebuild with an unknown skin does not keep the previous skin's
    // colours or decal.
    m_patch.clear();
    std::string decal;
    KyColor colors[3] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    const KyGameUtil* util = KyGameUtil::instance();
    if (util && util->getSkinColors(skin, decal, colors[0], colors[1], colors[2])) {
        m_patch.setColor("PaintColor1", colors[0]);
        m_patch.setColor("PaintColor2", colors[1]);
        m_patch.setColor("PaintColor3", colors[2]);
        auto& hook = KyBoatModelSet::hooks().createDecalTexture;
        // The decal is optional: with no hook installed, or when it returns null, the model keeps
        // its three colours and gets no decal texture.
        if (hook.isInstalled())
            if (KyTexture* texture = hook(decal, decalNumber, colors[0], colors[1], colors[2])) {
                m_patch.setTexture("DecalTexture", texture);
                // Gives up the reference that came with the new texture. This must follow
                // setTexture, or the texture could be freed before the patch has it.
                texture->removeRef();
            }
    }
    m_model->shaderPatch = &m_patch;
}

void KyCinematicPaintedPropActor::onStart() {
    KyCinematicActor::onStart();
    m_draw->show();
}

void KyCinematicPaintedPropActor::onAdvance(float) {
    m_modelTransform = getWorldTransform();
    m_draw->updateVisibilityFromLocal(m_model->getAabb(), m_modelTransform);
}

void KyCinematicPaintedPropActor::onStop() { m_draw->hide(); }

void KyCinematicPaintedPropActor::draw(const KyGfxDrawParams& params) {
    m_model->draw(m_modelTransform, params, distance(params.eye, m_draw->getBounds().getCenter()));
}

void KyCinematicPaintedPropActor::drawShadow(const KyGfxDrawShadowParams& params) {
    m_model->drawShadow(m_modelTransform, params, distance(params.eye, m_draw->getBounds().getCenter()));
}
