#pragma once
// The physical body of a placed entity: a collision shape chosen in data
// (sphere, box, three cylinders, a convex hull or a triangle mesh of a
// collision-mesh asset), a surface type, an offset, damping and sleeping
// thresholds. The owning entity decides the rest in code (mass, centre of
// mass, collision group and mask, flags, motion state, contact callback),
// creates the body when its game starts, adds it to the dynamics world and
// removes it again.
//
// None of the operations waits for the physics step except add and remove;
// owners call them between "DynamicsSync" and "DynamicsKick" (main thread).
#include "KyAssetProperty.h"
#include "KyComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyCollisionMeshAsset.h"
#include "KyColor.h"
#include "KyVector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyCamera;
class KyCollisionMesh;
struct KyMatrix;
class KyMotionComponent;
class KyRigidBody;
class KyRigidBodyContactCallback;
class KyStridingMesh;
class btCollisionShape;
class btMotionState;

class KyRigidBodyComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;

    enum CollisionType : int {
        kNone = 0,
        kSphere = 1,
        kBox = 2,
        kCylinderX = 3,
        kCylinderY = 4,
        kCylinderZ = 5,
        kConvexHull = 6,
        kTriangleMesh = 7,
    };
    // "none", "sphere", "box", "cylinder x", "cylinder y", "cylinder z",
    // "convex hull", "triangle mesh", then the end mark.
    static const KyStaticIntEnumProperty::Entry kCollisionTypeNames[];

    explicit KyRigidBodyComponent(KyEntity* owner);
    ~KyRigidBodyComponent() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "RigidBody"; }
    void onLoadFinished() override { refresh(); }
    // The per-vertex shades of a triangle mesh: 255 where a vertex sees the
    // level's sun, 0 where a baked-shadow caster hides it (KyLightUtil, from
    // the owner's root entity). Nothing is written for other shapes.
    bool onBake(KyBinaryDataWriter& writer) override;
    void onLoadBaked(KyBinaryDataReader& reader) override;
    void onClearBaked() override { m_shadeValues.clear(); }

    // Rebuilds an existing body from the current properties (and re-adds it).
    void refresh();

    // Nothing for "none" or a mesh type without a loaded mesh asset.
    void createRigidBody();
    void destroyRigidBody();
    void addToWorld();
    void removeFromWorld();
    // Wakes the body; static and kinematic bodies stay as they are.
    void activate();
    // Puts the body to sleep unless its deactivation or simulation is off.
    void deactivate();

    // Negative masses become 0 (static); 0 sets the static collision flag.
    void setMass(float mass);
    void setScale(const KyVector3& scale);
    void setCenterOfMass(const KyVector3& centre);
    void setCollisionFlags(int flags);
    void setCollisionGroup(uint16_t group);
    void setCollisionMask(uint16_t mask);
    void setExtendedFlags(uint32_t flags);
    void setContactCallback(KyRigidBodyContactCallback* callback);
    // Not owned. A non-null state hands its world transform to the body.
    void setMotionState(btMotionState* state);
    // Body transform = translation(centre of mass) x world; velocities zeroed.
    void setTransform(const KyMatrix& world);
    // Scripted motion: the motion's matrix and velocities, no offset.
    void syncFromTransform(const KyMotionComponent& motion);

    // Editor drawing of the shape as lit solids in `color`.
    void drawCollision(const KyColor& color, const KyCamera& camera) const;

    // The bare shape of a collision type, sizes in metres; null for "none",
    // an unknown type, or a mesh type without its mesh and a striding view
    // over it. A triangle mesh uses the mesh's prebuilt BVH.
    static std::unique_ptr<btCollisionShape> createShape(int type, float radius, const KyVector3& size, float height,
                                                         KyStridingMesh* striding, const KyCollisionMesh* mesh);
    // The shape's local scaling for the owner's scale `s` (the per-type rule).
    static KyVector3 shapeScaling(int type, const KyVector3& s);

    KyRigidBody* getBody() const { return m_body.get(); }
    bool isAdded() const { return m_added; }
    float getMass() const { return m_mass; }
    const KyVector3& getCenterOfMass() const { return m_centerOfMass; }
    int getCollisionFlags() const { return m_collisionFlags; }
    const std::vector<uint8_t>& getShadeValues() const { return m_shadeValues; }
    void setShadeValues(std::vector<uint8_t> values) { m_shadeValues = std::move(values); }
    KyCollisionMeshAsset* getMeshAsset() const { return m_meshProperty->getAsset(); }
    const btCollisionShape* getShape() const { return m_shape.get(); }
    const btCollisionShape* getInnerShape() const { return m_innerShape.get(); }

    // Data-facing members.
    int collisionType = kNone;
    std::string meshAssetName;
    float radius = 1.0f;
    KyVector3 size{2.0f, 2.0f, 2.0f};
    float height = 2.0f;
    std::string surfaceTypeName;
    KyVector3 collisionOffset;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float linearSleepingThreshold = 0.8f;
    float angularSleepingThreshold = 1.0f;
    bool initiallyActive = false;

private:
    KyVector3 ownerScale() const;
    void updateMassProps();

    KyAssetProperty<KyCollisionMeshAsset>* m_meshProperty = nullptr;  // owned by the property list
    std::unique_ptr<KyStridingMesh> m_striding;
    int m_collisionFlags = 1;  // static
    uint16_t m_collisionGroup = 0;
    uint16_t m_collisionMask = 0;
    uint32_t m_extendedFlags = 0;
    KyVector3 m_centerOfMass;
    float m_mass = 0.0f;
    btMotionState* m_motionState = nullptr;
    KyRigidBodyContactCallback* m_contactCallback = nullptr;
    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btCollisionShape> m_innerShape;
    std::unique_ptr<KyRigidBody> m_body;
    bool m_added = false;
    std::vector<uint8_t> m_shadeValues;
};
