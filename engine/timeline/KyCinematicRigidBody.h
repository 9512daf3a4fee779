#pragma once
// The collision body of a cinematic prop: a kinematic body with a shape
// chosen by the prop's seven collision properties, built at load outside
// the physics world. It joins the world while the prop is shown, follows
// the prop there every advance (transform, velocity and broadphase bounds,
// so contacts see a moving body) and leaves it when the prop hides. Main
// thread, between "DynamicsSync" and "DynamicsKick".
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>
#include <memory>
#include <string>

class KyCollisionMeshAsset;
class KyProperties;
class KyRigidBody;
class KyStridingMesh;
class btCollisionShape;
template <typename T>
class KyAssetProperty;

class KyCinematicRigidBody {
public:
    // A "Collision Offset" whose squared length is at most this uses the
    // shape as it is, without a compound around it.
    static constexpr float kOffsetEpsilonSquared = 1.1920929e-7f;

    KyCinematicRigidBody();
    ~KyCinematicRigidBody();
    KyCinematicRigidBody(const KyCinematicRigidBody&) = delete;
    KyCinematicRigidBody& operator=(const KyCinematicRigidBody&) = delete;

    // Appends "Collision Type", "Collision Mesh Asset", "Collision Size",
    // "Collision Radius", "Collision Height", "Surface Type" and "Collision
    // Offset" to the owner's list.
    void addProperties(KyProperties& properties);

    // (Re)builds the body; none for "none" or a mesh type without its mesh.
    void create(int collisionFlags, uint16_t group, uint16_t mask, uint32_t extendedFlags);
    void destroy();
    void addToWorld(const KyMatrix& world);
    void update(const KyMatrix& world, const KyVector3& velocity);
    void removeFromWorld();

    KyRigidBody* getBody() const { return m_body.get(); }
    bool isInWorld() const { return m_inWorld; }
    const btCollisionShape* getShape() const { return m_shape.get(); }
    // The shape inside the offset compound; null without one.
    const btCollisionShape* getChildShape() const { return m_child.get(); }

    int collisionType = 0;
    std::string meshAssetName;
    KyVector3 size{2.0f, 2.0f, 2.0f};
    float radius = 1.0f;
    float height = 2.0f;
    std::string surfaceTypeName;
    KyVector3 offset;

private:
    KyAssetProperty<KyCollisionMeshAsset>* m_meshProperty = nullptr;  // owned by the owner's list
    std::unique_ptr<KyStridingMesh> m_striding;
    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btCollisionShape> m_child;
    std::unique_ptr<KyRigidBody> m_body;
    bool m_inWorld = false;
};
