#pragma once
// The device's caches of shared objects: shader stages by (stage, hash),
// programs by their pair of stages, vertex declarations, pipeline states and
// depth-stencil states by their keys. Each create answers a live equal object
// with one more reference, or a new one with one reference. The caches hold no
// reference: an object removes its own entry when it is destroyed, and the
// caches detach whatever is still alive when they go first.
//
// Lookups compare what the objects were built from, not only the keys, so two
// requests whose keys collide never share an object, and a pixel shader is
// never reused as a vertex shader.
//
// A device derives from this class and builds its own kinds of objects in the
// hooks. Threads: the owner of the device, while the render thread is idle;
// no locks.
#include "KyGfx.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class KyShader;
class KyShaderProgramData;

class KyGfxSharedObjects {
public:
    KyGfxSharedObjects() = default;
    KyGfxSharedObjects(const KyGfxSharedObjects&) = delete;
    KyGfxSharedObjects& operator=(const KyGfxSharedObjects&) = delete;
    virtual ~KyGfxSharedObjects();

    // The baked program at the reader's offset (KyShaderProgramData). Null,
    // with the reason logged, for data that fails its checks or whose stage
    // hash names a live stage with other constant buffers; nothing is created
    // then.
    KyShaderProgram* loadShaderProgram(KyBinaryDataReader& reader);
    // Null without a program.
    KyVertexDeclaration* createVertexDeclaration(const KyVertexDeclarationParams& params, KyShaderProgram* program);
    // Null without a program or a declaration.
    KyPipelineState* createPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                         const KyPipelineStateParams& params);
    KyDepthStencilState* createDepthStencilState(const KyDepthStencilStateParams& params);

    size_t getShaderCount() const { return m_shaders.size(); }
    size_t getProgramCount() const { return m_programs.size(); }
    size_t getVertexDeclarationCount() const { return m_declarations.size(); }
    size_t getPipelineStateCount() const { return m_pipelines.size(); }
    size_t getDepthStencilStateCount() const { return m_depthStencils.size(); }

    // Called by the objects' destructors.
    void forget(KyShader* shader);
    void forget(KyShaderProgram* program);
    void forget(KyVertexDeclaration* declaration);
    void forget(KyPipelineState* state);
    void forget(KyDepthStencilState* state);

protected:
    // Hooks: build the device's kind of object (reference count 1).
    virtual KyShader* newShader(uint32_t stage, const KyShaderProgramData& data) = 0;
    // Takes over the references to both stages.
    virtual KyShaderProgram* newProgram(KyShader* vertexShader, KyShader* pixelShader,
                                        const KyShaderProgramData& data) = 0;
    virtual KyVertexDeclaration* newVertexDeclaration(const KyVertexDeclarationParams& params,
                                                      KyShaderProgram* program) = 0;
    virtual KyPipelineState* newPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                              const KyPipelineStateParams& params) = 0;

    template <typename F>
    void forEachShader(F f) const {
        for (KyShader* s : m_shaders) f(s);
    }
    template <typename F>
    void forEachProgram(F f) const {
        for (KyShaderProgram* p : m_programs) f(p);
    }
    template <typename F>
    void forEachVertexDeclaration(F f) const {
        for (const auto& entry : m_declarations) f(entry.second);
    }

private:
    KyShader* findOrCreateShader(uint32_t stage, const KyShaderProgramData& data, const char** error);

    std::vector<KyShader*> m_shaders;
    std::vector<KyShaderProgram*> m_programs;
    std::multimap<uint32_t, KyVertexDeclaration*> m_declarations;
    std::unordered_multimap<uint64_t, KyPipelineState*> m_pipelines;
    std::unordered_multimap<uint32_t, KyDepthStencilState*> m_depthStencils;
};
