/*
 * Implements the shared vertex layout object: the hash key for its cache, the reference it holds
 * on a vertex shader, and its departure from the cache on destruction.
 */
#include "KyVertexDeclaration.h"

#include "KyGfxSharedObjects.h"
#include "KyHash.h"
#include "KyShader.h"

uint32_t KyVertexDeclaration::makeKey(const KyVertexDeclarationParams& params, const KyShaderProgram* program) {
    uint32_t key = kFnv32Basis;
    key = hashFnv32(params.elements.data(), params.elements.size() * int32_t(sizeof(KyVertexElement)), key);
    key = hashFnv32(params.strides.data(), params.strides.size() * 4, key);
    // Widened to 64 bits so that eight bytes are hashed whatever the pointer size.
    const uint64_t identity = uint64_t(reinterpret_cast<uintptr_t>(program));
    return hashFnv32(&identity, 8, key);
}

KyVertexDeclaration::KyVertexDeclaration(const KyVertexDeclarationParams& params, KyShader* vertexShader)
    : m_params(params), m_vertexShader(vertexShader) {
    if (m_vertexShader) m_vertexShader->addRef();
}

KyVertexDeclaration::~KyVertexDeclaration() {
    // Leaves the cache while the key and parameters still exist; a detached declaration has no
    // cache to tell.
    if (m_cache) m_cache->forget(this);
    if (m_vertexShader) m_vertexShader->removeRef();
}

uint32_t KyVertexDeclaration::getStride(int stream) const {
    if (stream < 0 || stream >= m_params.strides.size()) return 0;
    int32_t stride = m_params.strides[stream];
    // A negative stored stride would become huge as unsigned, so it is reported as 0.
    return stride > 0 ? uint32_t(stride) : 0;
}
