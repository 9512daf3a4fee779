/*
 * Ties a program, a declaration and blend parameters into one shared object and computes the key
 * that identifies such a combination. The key depends on object addresses, so it means something
 * only within one run and while those objects live.
 */
#include "KyPipelineState.h"

#include "KyGfxSharedObjects.h"
#include "KyHash.h"
#include "KyShaderProgram.h"
#include "KyVertexDeclaration.h"

#include <atomic>

namespace {
uint64_t hashFnv64(const void* data, size_t count, uint64_t h) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i) {
        h ^= p[i];
        h *= kFnv64Prime;
    }
    return h;
}
}  // namespace

uint64_t KyPipelineState::makeKey(const KyPipelineStateParams& params, const KyShaderProgram* program,
                                  const KyVertexDeclaration* declaration) {
    // Each call continues from the previous hash, so the order of the three parts matters.
    uint64_t key = hashFnv64(&params, sizeof(params), kFnv64Basis);
    const uint64_t programId = uint64_t(reinterpret_cast<uintptr_t>(program));
    const uint64_t declarationId = uint64_t(reinterpret_cast<uintptr_t>(declaration));
    key = hashFnv64(&programId, 8, key);
    return hashFnv64(&declarationId, 8, key);
}

KyPipelineState::KyPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                 const KyPipelineStateParams& params)
    : m_program(program),
      m_declaration(declaration),
      m_params(params),
      m_vertexStride(declaration ? declaration->getStride(0) : 0) {
    // Atomic, so states constructed on different threads still get distinct serials.
    static std::atomic<uint64_t> s_nextSerial{1};
    m_serial = s_nextSerial.fetch_add(1);
    if (m_program) m_program->addRef();
    if (m_declaration) m_declaration->addRef();
}

KyPipelineState::~KyPipelineState() {
    // Leaves the cache first, while the program and declaration are still referenced.
    if (m_cache) m_cache->forget(this);
    if (m_declaration) m_declaration->removeRef();
    if (m_program) m_program->removeRef();
}
