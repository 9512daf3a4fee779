#pragma once
// An invisible vertical wall drawn as a poly-line of posts (its
// KyCollisionWallEdgeEntity children). From post-load to pre-release it is
// one static triangle-mesh body of a single material in the dynamics world.
// Posts moved later change nothing until the next load.
#include "KyGroupEntity.h"
#include "KyVector3.h"

#include <memory>
#include <string>
#include <vector>

class KyCollisionMesh;
class KyRigidBody;
class KyStridingMesh;
class btBvhTriangleMeshShape;

class KyCollisionWallEntity : public KyGroupEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyCollisionWallEntity();
    ~KyCollisionWallEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    // Bottom and top of every post in child order (reversed with "Flip
    // Side"), relative to the wall; empty with fewer than two posts.
    void collectPoints(std::vector<KyVector3>& points) const;

    const KyCollisionMesh* getMesh() const { return m_mesh.get(); }
    KyRigidBody* getBody() const { return m_body.get(); }

    std::string surfaceType;
    float hardEdgeThreshold = 60.0f;  // degrees
    bool coronaCollision = false;
    bool flipSide = false;

private:
    std::unique_ptr<KyCollisionMesh> m_mesh;
    std::unique_ptr<KyStridingMesh> m_striding;
    std::unique_ptr<btBvhTriangleMeshShape> m_shape;
    std::unique_ptr<KyRigidBody> m_body;
};
