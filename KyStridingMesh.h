#pragma once
// Read-only views of a collision mesh for the physics library: one sub-part
// of float positions with a 16-byte stride and 16-bit triangle indices.
// Neither view owns what it points to; writable access is not offered.
#include "KyArray.h"
#include "KyVector4.h"

#include <btBulletCollisionCommon.h>

#include <cstdint>

class KyCollisionMesh;

// Shared answers of both views, over a vertex and an index array.
class KyStridingMeshBase : public btStridingMeshInterface {
public:
    void getLockedVertexIndexBase(unsigned char**, int&, PHY_ScalarType&, int&, unsigned char**, int&, int&,
                                  PHY_ScalarType&, int) override {}
    void getLockedReadOnlyVertexIndexBase(const unsigned char** vertexBase, int& vertexCount, PHY_ScalarType& type,
                                          int& stride, const unsigned char** indexBase, int& indexStride,
                                          int& faceCount, PHY_ScalarType& indexType, int subpart) const override;
    void unLockVertexBase(int) override {}
    void unLockReadOnlyVertexBase(int) const override {}
    int getNumSubParts() const override;
    void preallocateVertices(int) override {}
    void preallocateIndices(int) override {}
    bool hasPremadeAabb() const override { return false; }
    void setPremadeAabb(const btVector3&, const btVector3&) const override {}
    void getPremadeAabb(btVector3*, btVector3*) const override {}

protected:
    virtual const KyArray<KyVector4>& vertexArray() const = 0;
    virtual const KyArray<uint16_t>& indexArray() const = 0;
};

// Over a collision mesh (rigid-body component, walls).
class KyStridingMesh final : public KyStridingMeshBase {
public:
    explicit KyStridingMesh(const KyCollisionMesh* mesh) : m_mesh(mesh) {}

protected:
    const KyArray<KyVector4>& vertexArray() const override;
    const KyArray<uint16_t>& indexArray() const override;

private:
    const KyCollisionMesh* m_mesh;
};

// Over two loose arrays (the mesh's own BVH build).
class KySimpleStridingMesh final : public KyStridingMeshBase {
public:
    KySimpleStridingMesh(const KyArray<KyVector4>* vertices, const KyArray<uint16_t>* indices)
        : m_vertices(vertices), m_indices(indices) {}

protected:
    const KyArray<KyVector4>& vertexArray() const override { return *m_vertices; }
    const KyArray<uint16_t>& indexArray() const override { return *m_indices; }

private:
    const KyArray<KyVector4>* m_vertices;
    const KyArray<uint16_t>* m_indices;
};
