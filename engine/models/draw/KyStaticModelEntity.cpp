/*
 * Creates the model and vertex colour components and keeps the model's transform equal to the
 * entity's. The transform is pushed on load, on post-load just before the model is shown, and on
 * later changes through a callback, which needs m_model to be set first.
 */
#include "KyStaticModelEntity.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "KyVertexColorComponent.h"

const KyTypeRecord KyStaticModelEntity::kTypeRecord{"KyStaticModelEntity", &KyEntity::kTypeRecord};

KyStaticModelEntity::KyStaticModelEntity() : KyEntity(0) {
    m_model = addComponent(new Ky3dDrawStaticModelComponent(this));
    // After the model, so that its colours are handed over once the model has loaded.
    addComponent(new KyVertexColorComponent(this));
    getTransform()->setChangeCallback([this]() { m_model->updateTransform(getTransform()->getWorldTransform()); });
}

void KyStaticModelEntity::onLoadFinished() { m_model->updateTransform(getTransform()->getWorldTransform()); }

void KyStaticModelEntity::onPostLoad() {
    m_model->updateTransform(getTransform()->getWorldTransform());
    m_model->show();
}

void KyStaticModelEntity::onPreRelease() { m_model->hide(); }
