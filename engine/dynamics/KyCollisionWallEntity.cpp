/*
 * Turns the wall's child posts into one static triangle-mesh body and takes it down again.
 * onPostLoad gathers the bottom and top points, indexes them into triangles, builds a mesh from
 * them and stacks striding interface, shape and body on top, each resting on the one before.
 * onPreRelease undoes this from the body down. The destructor and onPostLoad run it too, so it has
 * to cope with a wall that is only partly built or not built at all.
 */
#include "KyCollisionWallEntity.h"

#include "KyBasicProperty.h"
#include "KyCollisionMesh.h"
#include "KyCollisionWallEdgeEntity.h"
#include "KyDynamics.h"
#include "KyOptimizedBvh.h"
#include "KyRigidBody.h"
#include "KyStridingMesh.h"
#include "KyStringProperty.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <new>

const KyTypeRecord KyCollisionWallEntity::kTypeRecord{"KyCollisionWallEntity", &KyGroupEntity::kTypeRecord};

KyEntity* KyCollisionWallEntity::create() { return new (std::nothrow) KyCollisionWallEntity(); }

KyCollisionWallEntity::KyCollisionWallEntity() {
    getProperties().add(new KyStringProperty("Surface Type", surfaceType));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Hard Edge Threshold", hardEdgeThreshold));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Corona Collision", coronaCollision));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Flip Side", flipSide));
}

// The body has to leave the dynamics world before the members are destroyed, even if nobody called
// pre-release.
KyCollisionWallEntity::~KyCollisionWallEntity() { onPreRelease(); }

void KyCollisionWallEntity::collectPoints(std::vector<KyVector3>& points) const {
    points.clear();
    std::vector<const KyCollisionWallEdgeEntity*> posts;
    for (const KyEntity* child : getChildren())
        if (child && child->getTypeRecord() == &KyCollisionWallEdgeEntity::kTypeRecord)
            posts.push_back(static_cast<const KyCollisionWallEdgeEntity*>(child));
    // Walking the posts backwards swaps left and right of the path, which turns the triangles to
    // face the other way.
    if (flipSide) std::reverse(posts.begin(), posts.end());
    if (posts.size() < 2) return;
    for (const KyCollisionWallEdgeEntity* post : posts) {
        const KyVector3 bottom = post->getTransform() ? post->getTransform()->getLocalPosition() : KyVector3();
        points.push_back(bottom);
        points.push_back(bottom + KyVector3(0, 0, post->getHeight()));
    }
}

void KyCollisionWallEntity::onPostLoad() {
    // A second load without a pre-release would otherwise replace the mesh while the old body
    // still uses it.
    onPreRelease();
    std::vector<KyVector3> points;
    collectPoints(points);
    if (points.empty()) return;
    // Two triangles between neighbouring posts k and k + 1, facing left of
    // the path from the first post to the last (seen from above).
    std::vector<uint16_t> indices;
    const int posts = int(points.size() / 2);
    if (posts * 2 > KyCollisionMesh::kMaxVertices) return;
    for (int k = 0; k + 1 < posts; ++k) {
        // Post k owns vertex 2k (bottom) and 2k + 1 (top). For k = 1, b is 2 and the triangles are
        // (2, 3, 4) and (3, 5, 4).
        const uint16_t b = uint16_t(2 * k);
        indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3),
                                       uint16_t(b + 2)});
    }
    m_mesh = std::make_unique<KyCollisionMesh>();
    KyCollisionMesh::KyArraysDesc desc;
    desc.vertices = points.data();
    desc.vertexCount = int32_t(points.size());
    desc.indices = indices.data();
    desc.indexCount = int32_t(indices.size());
    desc.hardEdgeThresholdDeg = hardEdgeThreshold;
    desc.surfaceTypeName = surfaceType.c_str();
    desc.coronaCollision = coronaCollision;
    if (!m_mesh->buildFromArrays(desc)) return;  // the failed mesh is kept until pre-release

    m_striding = std::make_unique<KyStridingMesh>(m_mesh.get());
    // The last argument keeps Bullet from building a tree of its own; the mesh's tree is set on
    // the next line, at unit scale.
    m_shape = std::make_unique<btBvhTriangleMeshShape>(m_striding.get(), true, false);
    m_shape->setOptimizedBvh(m_mesh->getBvh(), btVector3(1, 1, 1));
    // KyContactManager::getCollisionMesh finds the mesh of a touched shape through this pointer.
    m_shape->setUserPointer(m_mesh.get());
    // Zero mass makes the body immovable. It has no motion state, so its placement comes from the
    // start transform below.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_shape.get());
    if (getTransform()) {
        btTransform start;
        start.setFromOpenGLMatrix(&getTransform()->getWorldTransform().m[0][0]);
        info.m_startWorldTransform = start;
    }
    m_body = std::make_unique<KyRigidBody>(info, this, kKyCollisionStaticProp, 0xFFFE);
    m_body->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->addRigidBody(m_body.get());
}

void KyCollisionWallEntity::onPreRelease() {
    // The world refers to the body, the body to the shape and the shape to the striding interface,
    // so they go in that order.
    if (m_body && m_body->isInWorld())
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeRigidBody(m_body.get());
    m_body.reset();
    m_shape.reset();
    m_striding.reset();
    if (m_mesh) m_mesh->clear();
    m_mesh.reset();
}
