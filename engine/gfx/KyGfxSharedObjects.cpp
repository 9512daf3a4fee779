/*
 * Keeps live graphics objects findable so that equal requests get the same object instead of a
 * duplicate. Each request looks in its container, compares what the candidate was built from, and
 * either adds a reference or builds a new object, sets its m_cache pointer and lists it.
 * Declarations are built for a program, and pipeline states for a program and a declaration, so
 * requests come in that order. The containers hold plain pointers without references: a dying
 * object is taken out through forget, and the destructor here clears m_cache in whatever is left.
 */
#include "KyGfxSharedObjects.h"

#include "KyLog.h"

#include "KyBinaryDataReader.h"
#include "KyDepthStencilState.h"
#include "KyPipelineState.h"
#include "KyShader.h"
#include "KyShaderProgram.h"
#include "KyShaderProgramData.h"
#include "KySys.h"
#include "KyVertexDeclaration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void logRefused(const char* reason, uint32_t at) {
    const char* format = "Gfx: shader program at byte %u refused: %s\n";
    kyLog(format, at, reason);
}

// Several objects can sit under one key, so the entry is picked by pointer; erasing by key would
// also drop live objects whose keys collide. An object that is not listed changes nothing.
template <typename Map, typename T>
void eraseEntry(Map& map, const typename Map::key_type& key, T* object) {
    auto range = map.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == object) {
            map.erase(it);
            return;
        }
    }
}

// A field added to the params has to be added here too, or states that differ in it alone could be
// shared.
bool sameParams(const KyDepthStencilStateParams& a, const KyDepthStencilStateParams& b) {
    return a.compare == b.compare && a.depthWrite == b.depthWrite;
}

}  // namespace

// Objects may outlive the cache while others hold references. With m_cache null, they keep no
// pointer to a cache that is gone.
KyGfxSharedObjects::~KyGfxSharedObjects() {
    for (KyShader* s : m_shaders) s->m_cache = nullptr;
    for (KyShaderProgram* p : m_programs) p->m_cache = nullptr;
    for (auto& e : m_declarations) e.second->m_cache = nullptr;
    for (auto& e : m_pipelines) e.second->m_cache = nullptr;
    for (auto& e : m_depthStencils) e.second->m_cache = nullptr;
}

// --- programs -------------------------------------------------------------------

KyShader* KyGfxSharedObjects::findOrCreateShader(uint32_t stage, const KyShaderProgramData& data,
                                                 const char** error) {
    // Gives the caller one reference, on a live stage or a new one. When the buffers do not match,
    // *error is set and no reference has been taken.
    const KyShaderProgramData::Stage& block = data.stages[stage];
    for (KyShader* shader : m_shaders) {
        if (shader->getStage() != stage || shader->getHash() != block.hash) continue;
        // The same shader must have the same buffers; otherwise the table
        // was checked against sizes the shared stage does not have.
        bool same = shader->getBufferCount() == block.bufferSizes.size();
        // The counts are compared first and same guards the loop, so getBufferSize is not asked
        // for an index the live stage lacks. Sizes 64 and 128 against 64 and 256 fail at i = 1.
        for (int i = 0; same && i < block.bufferSizes.size(); ++i) {
            same = shader->getBufferSize(i) == block.bufferSizes[i];
        }
        if (!same) {
            *error = "stage hash already names a stage with other constant buffers";
            return nullptr;
        }
        shader->addRef();
        return shader;
    }
    KyShader* shader = newShader(stage, data);
    shader->m_cache = this;
    m_shaders.push_back(shader);
    return shader;
}

KyShaderProgram* KyGfxSharedObjects::loadShaderProgram(KyBinaryDataReader& reader) {
    // Taken before read moves the reader, so a refusal names the byte where the program starts.
    const uint32_t at = uint32_t(reader.getOffset());
    KyShaderProgramData data;
    const char* error = "";
    if (!data.read(reader, &error)) {
        logRefused(error, at);
        return nullptr;
    }
    KyShader* vertexShader = findOrCreateShader(KyShader::kVertex, data, &error);
    if (!vertexShader) {
        logRefused(error, at);
        return nullptr;
    }
    KyShader* pixelShader = findOrCreateShader(KyShader::kPixel, data, &error);
    if (!pixelShader) {
        // Dropping this call's reference deletes a vertex stage created just above, which then
        // leaves m_shaders through forget; a stage that other programs hold lives on.
        vertexShader->removeRef();
        logRefused(error, at);
        return nullptr;
    }
    // Both stages are shared objects by now, so comparing pointers is enough. The live program has
    // its own references to them, and the two gained above are given back.
    for (KyShaderProgram* program : m_programs) {
        if (program->getVertexShader() == vertexShader && program->getPixelShader() == pixelShader) {
            vertexShader->removeRef();
            pixelShader->removeRef();
            program->addRef();
            return program;
        }
    }
    KyShaderProgram* program = newProgram(vertexShader, pixelShader, data);
    program->m_cache = this;
    m_programs.push_back(program);
    return program;
}

// --- state objects ----------------------------------------------------------------

KyVertexDeclaration* KyGfxSharedObjects::createVertexDeclaration(const KyVertexDeclarationParams& params,
                                                                 KyShaderProgram* program) {
    if (!program) return nullptr;
    const uint32_t key = KyVertexDeclaration::makeKey(params, program);
    auto range = m_declarations.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        KyVertexDeclaration* found = it->second;
        // The program's address may belong to a newer program than the one
        // the declaration was built for; its vertex shader tells them apart.
        if (found->m_program == program && found->getVertexShader() == program->getVertexShader() &&
            found->getParams() == params) {
            found->addRef();
            return found;
        }
    }
    KyVertexDeclaration* declaration = newVertexDeclaration(params, program);
    declaration->m_cache = this;
    declaration->m_program = program;
    // Stored because it was derived from the program, which may be gone by the time forget has to
    // find this entry.
    declaration->m_key = key;
    m_declarations.emplace(key, declaration);
    return declaration;
}

KyPipelineState* KyGfxSharedObjects::createPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                                         const KyPipelineStateParams& params) {
    if (!program || !declaration) return nullptr;
    const uint64_t key = KyPipelineState::makeKey(params, program, declaration);
    auto range = m_pipelines.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        KyPipelineState* found = it->second;
        // memcmp looks at raw bytes, padding included. Params that differ just there count as
        // different, which costs an extra object but does not mix up two states.
        if (found->getProgram() == program && found->getVertexDeclaration() == declaration &&
            memcmp(&found->getParams(), &params, sizeof(params)) == 0) {
            found->addRef();
            return found;
        }
    }
    KyPipelineState* state = newPipelineState(program, declaration, params);
    state->m_cache = this;
    state->m_key = key;
    m_pipelines.emplace(key, state);
    return state;
}

KyDepthStencilState* KyGfxSharedObjects::createDepthStencilState(const KyDepthStencilStateParams& params) {
    const uint32_t key = KyDepthStencilState::makeKey(params);
    auto range = m_depthStencils.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        if (sameParams(it->second->getParams(), params)) {
            it->second->addRef();
            return it->second;
        }
    }
    auto* state = new KyDepthStencilState(params);
    state->m_cache = this;
    m_depthStencils.emplace(key, state);
    return state;
}

// --- removal ----------------------------------------------------------------------

void KyGfxSharedObjects::forget(KyShader* shader) {
    m_shaders.erase(std::remove(m_shaders.begin(), m_shaders.end(), shader), m_shaders.end());
}

void KyGfxSharedObjects::forget(KyShaderProgram* program) {
    m_programs.erase(std::remove(m_programs.begin(), m_programs.end(), program), m_programs.end());
}

void KyGfxSharedObjects::forget(KyVertexDeclaration* declaration) {
    eraseEntry(m_declarations, declaration->getKey(), declaration);
}

void KyGfxSharedObjects::forget(KyPipelineState* state) { eraseEntry(m_pipelines, state->getKey(), state); }

void KyGfxSharedObjects::forget(KyDepthStencilState* state) {
    // The key depends on the params alone, so it is recomputed instead of stored. That works as
    // long as the params stay unchanged while the state is listed.
    eraseEntry(m_depthStencils, KyDepthStencilState::makeKey(state->getParams()), state);
}
