/*
 * Keeps an entity's transform, a drawn model and a rigid body in step. Changes made to the
 * transform flow through onTransformChanged to model, body and attached entities. Simulated poses
 * come back through setWorldTransform into the transform and the attachments, and tickBuild passes
 * them on to the model. The two motion-state methods convert in opposite directions between the
 * entity's origin and the body's centre of mass.
 */
#include "KyDynamicPropEntity.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyBtTransform.h"
#include "KyOffsetAttachComponent.h"
#include "KyPropEntity.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <new>

namespace {
KyMatrix translation(const KyVector3& t) {
    KyMatrix m;
    m.setTranslation(t);
    return m;
}
}  // namespace

const KyTypeRecord KyDynamicPropEntity::kTypeRecord{"KyDynamicPropEntity", &KyEntity::kTypeRecord};

KyEntity* KyDynamicPropEntity::create(const char*) { return new (std::nothrow) KyDynamicPropEntity(); }

KyDynamicPropEntity::KyDynamicPropEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_attach = addComponent(new KyOffsetAttachComponent(this));
    m_model = addComponent(new Ky3dDrawStaticModelComponent(this));
    m_rigidBody = addComponent(new KyRigidBodyComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_layout->rayTestFunction = [this](const KyVector3& start, KyVector3& end) {
        return m_model->getInstance().collideRay(m_model->getTransform(), start, end, false);
    };
    // Set after the components are created, because the callback uses the model, the body and the
    // attachment.
    getTransform()->setChangeCallback([this]() { onTransformChanged(); });
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Mass", mass));
    getProperties().add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Center of Mass", centerOfMass));
    getProperties().add(
        new KyBasicProperty<bool, KyProperty::kBool>("Collide With Static Props", collideWithStaticProps));
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        show();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        hide();
        return KyRetVal::none();
    });
}

// A prop destroyed while post-loaded must leave neither tick nor body behind.
KyDynamicPropEntity::~KyDynamicPropEntity() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_rigidBody->destroyRigidBody();
}

void KyDynamicPropEntity::onLoadFinished() {
    onTransformChanged();
    m_rigidBody->setMass(mass);
    // Within this class the centre of mass reaches the body only here, while the mass is read
    // again in onPostLoad; changing the centerOfMass field later has no effect on the body by
    // itself.
    m_rigidBody->setCenterOfMass(centerOfMass);
}

void KyDynamicPropEntity::onPostLoad() {
    m_rigidBody->setMass(mass);
    m_rigidBody->setMotionState(this);
    m_rigidBody->setCollisionGroup(kKyCollisionDynamicProp);
    // The masks differ only in bit 0, the one for static props: 0xFFFE clears it and keeps the
    // other fifteen groups.
    m_rigidBody->setCollisionMask(collideWithStaticProps ? 0xFFFF : 0xFFFE);
    m_rigidBody->createRigidBody();
    // show adds the body to the world, so the body must have been created by now.
    if (initiallyVisible) show();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyDynamicPropEntity::tickBuild, KyTickPhase::Build);
}

void KyDynamicPropEntity::onPreRelease() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    // Hiding takes the body out of the world and has to come before the body is destroyed.
    hide();
    m_rigidBody->destroyRigidBody();
}

void KyDynamicPropEntity::show() {
    if (m_shown) return;
    // One flag stands for both the model's visibility and the body's place in the world, so a
    // repeated call cannot add the body twice.
    m_shown = true;
    m_model->show();
    m_rigidBody->addToWorld();
}

void KyDynamicPropEntity::hide() {
    if (!m_shown) return;
    m_shown = false;
    m_model->hide();
    m_rigidBody->removeFromWorld();
}

void KyDynamicPropEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (params.mode == 1) {
        if (params.camera) m_rigidBody->drawCollision(KyColor{255, 255, 255, 255}, *params.camera);
    } else {
        m_model->drawLayout(params);
    }
}

void KyDynamicPropEntity::tickBuild(float) {
    const KyTransformComponent* t = getTransform();
    m_model->updateTransform(KyPropEntity::drawMatrix(t->getWorldTransform(), t->getWorldScale()));
}

void KyDynamicPropEntity::onTransformChanged() {
    const KyTransformComponent* t = getTransform();
    const KyMatrix& world = t->getWorldTransform();
    m_model->updateTransform(KyPropEntity::drawMatrix(world, t->getWorldScale()));
    m_rigidBody->setTransform(world);
    m_rigidBody->setScale(t->getWorldScale());
    m_attach->update(world, KyVector3(), KyVector3());
}

void KyDynamicPropEntity::getWorldTransform(btTransform& worldTrans) const {
    // The body takes the unscaled pose; the scale lives in its shape.
    KyMatrix world = getTransform()->getWorldTransform();
    // Divides the scale out of each axis: a row (0, 2, 0) has length 2 and becomes (0, 1, 0). A
    // row of length zero stays as it is, since it has no direction to keep and would divide by
    // zero.
    for (int r = 0; r < 3; ++r) {
        const KyVector3 axis = world.getRow(r);
        const float length = axis.length();
        if (length > 0.0f) world.setRow(r, axis * (1.0f / length), 0.0f);
    }
    // Vectors are rows, so the left factor applies first and the offset is taken in the entity's
    // frame. With the centre of mass at (0, 1, 0) and an unrotated entity at (5, 0, 0), the body
    // is placed at (5, 1, 0).
    worldTrans = toBtTransform(translation(m_rigidBody->getCenterOfMass()) * world);
}

void KyDynamicPropEntity::setWorldTransform(const btTransform& worldTrans) {
    // Takes the centre-of-mass offset off again: the body at (5, 1, 0) with centre (0, 1, 0) and
    // no rotation puts the entity at (5, 0, 0). The model is not updated directly here; tickBuild
    // does that.
    const KyMatrix pose = translation(-m_rigidBody->getCenterOfMass()) * fromBtTransform(worldTrans);
    getTransform()->setWorldTransform(pose, false);
    m_attach->update(pose, KyVector3(), KyVector3());
}
