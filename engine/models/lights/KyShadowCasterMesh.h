#pragma once
// The shadow-casting triangles of a baked scene for the physics library: one
// indexed sub-part per root part whose material casts shadows (and that has
// triangles), over the part's mesh vertices with the mesh's stride and the
// part's 16-bit indices from its start index. The vertex and index blocks
// are copied when the view is built, so it stays valid whatever later
// happens to the scene's device buffers.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

class KyGfxScene;

class KyShadowCasterMesh final : public btTriangleIndexVertexArray {
public:
    explicit KyShadowCasterMesh(const KyGfxScene& scene);
    KyShadowCasterMesh(const KyShadowCasterMesh&) = delete;
    KyShadowCasterMesh& operator=(const KyShadowCasterMesh&) = delete;

    int getSubPartCount() const { return getNumSubParts(); }

private:
    // One copied mesh: its vertex bytes and its whole index list.
    struct MeshCopy {
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
    };
    std::vector<std::unique_ptr<MeshCopy>> m_meshes;
};
