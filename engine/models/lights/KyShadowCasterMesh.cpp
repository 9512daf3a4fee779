/*
 * Filters a scene's parts down to usable shadow casters and hands each to the physics library as a
 * sub-part pointing into copied mesh data; a part that fails a check is left out silently.
 */
#include "KyShadowCasterMesh.h"

#include "KyGfxScene.h"
#include "KyIndexBuffer.h"
#include "KyMaterialAsset.h"
#include "KyVertexBuffer.h"

#include <cstring>
#include <map>

KyShadowCasterMesh::KyShadowCasterMesh(const KyGfxScene& scene) {
    // Copies by mesh index, each mesh once however many parts draw from it.
    std::map<uint32_t, MeshCopy*> copies;
    for (const KyGfxScenePart& part : scene.getParts()) {
        const KyGfxSceneMesh* mesh = part.mesh;
        if (!part.material || !part.material->castsShadows() || !mesh || part.triangleCount == 0) continue;
        if (!mesh->vertexBuffer || !mesh->indexBuffer || mesh->stride < 12) continue;
        const uint8_t* vertexData = mesh->vertexBuffer->getCpuData();
        const uint8_t* indexData = mesh->indexBuffer->getCpuData();
        if (!vertexData || !indexData) continue;
        const uint32_t vertexCount = mesh->vertexBuffer->getSize() / uint32_t(mesh->stride);
        const uint32_t indexCount = mesh->indexBuffer->getIndexCount();
        // The sum is 64-bit so that large values cannot wrap past the check; start 6 with 4
        // triangles needs 18 indices.
        if (uint64_t(part.startIndex) + uint64_t(part.triangleCount) * 3 > indexCount) continue;

        MeshCopy*& copy = copies[part.meshIndex];
        if (!copy) {
            // The map keeps raw pointers to the copies, so each is allocated on its own and stays
            // put while the list grows.
            m_meshes.push_back(std::make_unique<MeshCopy>());
            copy = m_meshes.back().get();
            copy->vertices.assign(vertexData, vertexData + size_t(vertexCount) * size_t(mesh->stride));
            copy->indices.resize(indexCount);
            std::memcpy(copy->indices.data(), indexData, size_t(indexCount) * 2);
        }
        btIndexedMesh sub;
        sub.m_numTriangles = int(part.triangleCount);
        sub.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(copy->indices.data() + part.startIndex);
        sub.m_triangleIndexStride = 3 * int(sizeof(uint16_t));
        sub.m_numVertices = int(vertexCount);
        sub.m_vertexBase = copy->vertices.data();
        sub.m_vertexStride = mesh->stride;
        sub.m_indexType = PHY_SHORT;
        sub.m_vertexType = PHY_FLOAT;
        // The library takes the index type from this argument, which defaults to 32-bit, so
        // setting the field alone would not be enough.
        addIndexedMesh(sub, PHY_SHORT);
    }
}
