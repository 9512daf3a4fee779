/*
 * Swaps an intact static model for a set of flying pieces when its script input fires. breakApart
 * hides the one component, starts the other and registers tick, which then advances the pieces
 * until the entity is released or destroyed. m_ticking records the registration, so it is made
 * once and undone once.
 */
#include "KyBreakableModelEntity.h"

#include "Ky3dDrawBreakableModelComponent.h"
#include "Ky3dDrawStaticModelComponent.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"

const KyTypeRecord KyBreakableModelEntity::kTypeRecord{"KyBreakableModelEntity", &KyEntity::kTypeRecord};

KyBreakableModelEntity::KyBreakableModelEntity() : KyEntity(0) {
    m_model = addComponent(new Ky3dDrawStaticModelComponent(this));
    m_pieces = addComponent(new Ky3dDrawBreakableModelComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_script->addInputPlug("Break", KyParamDecl(), [this](const KyParams&) {
        breakApart();
        return KyRetVal::none();
    });
    // Keeps the intact model in step with the entity; the pieces take the placement only once, at
    // the break.
    getTransform()->setChangeCallback([this]() { m_model->updateTransform(getTransform()->getWorldTransform()); });
}

// The tick manager was given this entity's address, so the handler must go before the object does.
KyBreakableModelEntity::~KyBreakableModelEntity() { stopTicking(); }

void KyBreakableModelEntity::onLoadFinished() { m_model->updateTransform(getTransform()->getWorldTransform()); }

void KyBreakableModelEntity::onPostLoad() {
    m_model->updateTransform(getTransform()->getWorldTransform());
    m_model->show();
}

void KyBreakableModelEntity::onPreRelease() {
    stopTicking();
    m_model->hide();
    m_pieces->hide();
}

void KyBreakableModelEntity::breakApart() {
    // A finished break is not idle either, so the model breaks once per load.
    if (m_pieces->getState() != Ky3dDrawBreakableModelComponent::kIdle) return;
    m_model->hide();
    m_pieces->startBreak(getTransform()->getWorldTransform(), KyVector3(0, 0, 0), KyColor(255, 255, 255, 255));
    if (!m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) {
            ticks->registerHandler(this, &KyBreakableModelEntity::tick, KyTickPhase::Build);
            m_ticking = true;
        }
}

void KyBreakableModelEntity::tick(float dt) {
    // Pieces move first, so when the timer hides the component no visibility update follows in
    // that tick.
    m_pieces->updatePieces(dt);
    m_pieces->updateTimer(dt);
}

void KyBreakableModelEntity::stopTicking() {
    if (!m_ticking) return;
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_ticking = false;
}
