/*
 * Builds a prop out of components and keeps its model, rigid body and attached entities on one
 * transform. Ordinary transform changes go through onTransformChanged, while a motion entity
 * drives the prop through onMotionUpdate, which also hands on velocities. The script plugs call
 * the same show and hide that the entity uses itself, so drawing and physics membership switch
 * together. The body has to be created in onPostLoad before show can add it to the world.
 */
#include "KyPropEntity.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyMotionComponent.h"
#include "KyOffsetAttachComponent.h"
#include "KyParams.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "KyTransformComponent.h"

#include <new>

namespace {
KyColor propColor(KyParams::KyAccessor& a) {
    // An argument of another type, or none, gives opaque black.
    return a.verifyNextType(KyParams::kColor) ? a.getColor() : KyColor{0, 0, 0, 255};
}
}  // namespace

const KyTypeRecord KyPropEntity::kTypeRecord{"KyPropEntity", &KyEntity::kTypeRecord};

KyEntity* KyPropEntity::create(const char*) { return new (std::nothrow) KyPropEntity(); }

KyPropEntity::KyPropEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_motion = addComponent(new KyMotionComponent(this, this));
    m_attach = addComponent(new KyOffsetAttachComponent(this));
    m_model = addComponent(new Ky3dDrawStaticModelComponent(this));
    m_rigidBody = addComponent(new KyRigidBodyComponent(this));
    // Layout mode 1 draws the collision shape and needs a camera; other modes draw the model.
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) {
        if (params.mode == 1) {
            if (params.camera) m_rigidBody->drawCollision(KyColor{255, 255, 255, 255}, *params.camera);
        } else {
            m_model->drawLayout(params);
        }
    };
    m_layout->rayTestFunction = [this](const KyVector3& start, KyVector3& end) {
        return m_model->getInstance().collideRay(m_model->getTransform(), start, end, false);
    };
    getTransform()->setChangeCallback([this]() { onTransformChanged(); });
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        show();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        hide();
        return KyRetVal::none();
    });
    m_script->addInputPlug("SetColor", KyParamDecl(2, KyParams::kColor, KyParams::kColor), [this](const KyParams& p) {
        KyParams::KyAccessor a(p);
        // Both calls share one accessor, so their order matters: the first argument is the main
        // colour, the second the ambient one.
        m_model->color = propColor(a);
        m_model->ambientColor = propColor(a);
        return KyRetVal::none();
    });
}

KyMatrix KyPropEntity::drawMatrix(const KyMatrix& world, const KyVector3& s) {
    KyMatrix scale;
    scale.m[0][0] = s.x;
    scale.m[1][1] = s.y;
    scale.m[2][2] = s.z;
    // With scale 2 and a translation of 10, x = 1 becomes 12; the reverse order would give 22.
    return scale * world;
}

void KyPropEntity::onLoadFinished() { onTransformChanged(); }

void KyPropEntity::onPostLoad() {
    m_rigidBody->setCollisionGroup(kKyCollisionStaticProp);
    // Accepts the low sixteen group bits except bit 0.
    m_rigidBody->setCollisionMask(0xFFFE);
    m_rigidBody->createRigidBody();
    // A prop that starts hidden still has its body, so a later "Show" merely adds it to the world.
    if (initiallyVisible) show();
}

void KyPropEntity::onPreRelease() {
    m_model->hide();
    // Taken out of the world before it is destroyed, so the world keeps no pointer to a dead body.
    m_rigidBody->removeFromWorld();
    m_rigidBody->destroyRigidBody();
}

void KyPropEntity::show() {
    m_model->show();
    m_rigidBody->addToWorld();
}

void KyPropEntity::hide() {
    m_model->hide();
    m_rigidBody->removeFromWorld();
}

void KyPropEntity::onTransformChanged() {
    const KyMatrix& world = getTransform()->getWorldTransform();
    m_model->updateTransform(drawMatrix(world, getTransform()->getWorldScale()));
    m_rigidBody->setTransform(world);
    m_rigidBody->setScale(getTransform()->getWorldScale());
    // A plain transform change carries no motion, so attached entities get zero velocities.
    m_attach->update(world, KyVector3(), KyVector3());
}

void KyPropEntity::onMotionUpdate() {
    getTransform()->setWorldTransform(m_motion->transform, false);
    m_model->updateTransform(drawMatrix(m_motion->transform, getTransform()->getWorldScale()));
    // The body follows the motion component here instead of taking setTransform, and the
    // attachments receive the real velocities.
    m_rigidBody->syncFromTransform(*m_motion);
    m_attach->update(m_motion->transform, m_motion->linearVelocity, m_motion->angularVelocity);
}

void KyPropEntity::onMotionActivate(KyEntity*) {
    // Changes one flag and keeps the others; Bullet then treats the body as moved from outside.
    m_rigidBody->setCollisionFlags(m_rigidBody->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
}

void KyPropEntity::onMotionDeactivate(KyEntity*) {
    m_rigidBody->setCollisionFlags(m_rigidBody->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
}
