#pragma once
// A shared sort mesh: the vertex and index buffer a draw command binds. Made,
// shared and freed only by KyGfxSort (createMesh / releaseMesh), which keeps
// the meshes in sort order and numbers them.
//
// The buffers are owned by their creator (they are not reference counted):
// they must outlive every mesh made from them, and their owner flushes the
// queue before freeing them.
#include "KyShareCount.h"

#include <cstdint>
#include <functional>

class KyIndexBuffer;
class KyVertexBuffer;

struct KyGfxSortMeshDesc {
    KyVertexBuffer* vertexBuffer = nullptr;
    KyIndexBuffer* indexBuffer = nullptr;

    // By vertex-buffer identity, then index-buffer identity, ascending.
    bool operator<(const KyGfxSortMeshDesc& o) const {
        if (vertexBuffer != o.vertexBuffer) return std::less<const void*>()(vertexBuffer, o.vertexBuffer);
        return std::less<const void*>()(indexBuffer, o.indexBuffer);
    }
    bool operator==(const KyGfxSortMeshDesc& o) const {
        return vertexBuffer == o.vertexBuffer && indexBuffer == o.indexBuffer;
    }
};

class KyGfxSortMesh {
public:
    explicit KyGfxSortMesh(const KyGfxSortMeshDesc& desc) : m_desc(desc) {}
    KyGfxSortMesh(const KyGfxSortMesh&) = delete;
    KyGfxSortMesh& operator=(const KyGfxSortMesh&) = delete;

    KyVertexBuffer* getVertexBuffer() const { return m_desc.vertexBuffer; }
    KyIndexBuffer* getIndexBuffer() const { return m_desc.indexBuffer; }
    const KyGfxSortMeshDesc& getDesc() const { return m_desc; }
    int getSortIndex() const { return m_sortIndex; }
    int getRefCount() const { return m_refCount.get(); }

private:
    friend class KyGfxSort;

    KyGfxSortMeshDesc m_desc;
    int m_sortIndex = 0;
    KyShareCount m_refCount;  // changed by KyGfxSort only
};
