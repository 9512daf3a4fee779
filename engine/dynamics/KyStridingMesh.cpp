/*
 * Shows Bullet a mesh's vertex and index arrays as one indexed triangle part. It passes pointers
 * into the arrays and copies nothing, so they must not move or be freed while a shape uses this
 * view.
 */
#include "KyStridingMesh.h"

#include "KyCollisionMesh.h"

void KyStridingMeshBase::getLockedReadOnlyVertexIndexBase(const unsigned char** vertexBase, int& vertexCount,
                                                          PHY_ScalarType& type, int& stride,
                                                          const unsigned char** indexBase, int& indexStride,
                                                          int& faceCount, PHY_ScalarType& indexType, int) const {
    const KyArray<KyVector3>& vertices = vertexArray();
    const KyArray<uint16_t>& indices = indexArray();
    *vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    vertexCount = vertices.size();
    type = PHY_FLOAT;
    stride = int(sizeof(KyVector3));
    *indexBase = reinterpret_cast<const unsigned char*>(indices.data());
    // Whole triangles only: 7 indices give 2 faces.
    faceCount = indices.size() / 3;
    indexType = PHY_SHORT;
    // Distance in bytes from one triangle to the next, not from one index to the next: 6 here.
    indexStride = 3 * int(sizeof(uint16_t));
}

// Without indices there is no part to ask for.
int KyStridingMeshBase::getNumSubParts() const { return indexArray().empty() ? 0 : 1; }

const KyArray<KyVector3>& KyStridingMesh::vertexArray() const { return m_mesh->getVertices(); }
const KyArray<uint16_t>& KyStridingMesh::indexArray() const { return m_mesh->getIndices(); }
