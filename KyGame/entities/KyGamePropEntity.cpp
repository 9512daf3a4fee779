/*
 * Builds a static prop with vertex colour and depth fog components and marks its rigid body once
 * the prop is loaded.
 */
#include "KyGamePropEntity.h"

#include "KyDepthFogComponent.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyVertexBuffer.h"
#include "KyVertexColorComponent.h"

#include <new>

const KyTypeRecord KyGamePropEntity::kTypeRecord{"KyGamePropEntity", &KyPropEntity::kTypeRecord};

KyEntity* KyGamePropEntity::create(const char*) { return new (std::nothrow) KyGamePropEntity(); }

KyGamePropEntity::KyGamePropEntity() {
    m_vertexColor = addComponent(new KyVertexColorComponent(this));
    m_depthFog = addComponent(new KyDepthFogComponent(this));
}

void KyGamePropEntity::onPostLoad() {
    KyPropEntity::onPostLoad();
    KyRigidBodyComponent* rigidBody = getRigidBody();
    // Fetched after the base post-load; a prop without a body is skipped. OR keeps the flags
    // already set: 3 becomes 67.
    if (KyRigidBody* body = rigidBody->getBody()) rigidBody->setExtendedFlags(body->extendedFlags | kGamePropFlag);
}
