/*
 * Supplies the OpenGL classes behind the base class's creation hooks and strips their GL objects
 * when the device goes. Stages come first, a program links them, a declaration is built against
 * the program's vertex stage, and a pipeline state refers to program and declaration. The
 * unchecked downcasts rely on these hooks being the source of the objects.
 */
#include "KyGlSharedObjects.h"

#include "KyGlPipelineState.h"
#include "KyGlShader.h"
#include "KyGlShaderProgram.h"
#include "KyGlVertexDeclaration.h"
#include "KyShaderProgramData.h"

// Frees GL objects without dropping references, so holders keep valid C++ objects. It must run
// while the GL context can still take calls.
void KyGlSharedObjects::releaseDeviceObjects() {
    forEachProgram([](KyShaderProgram* p) { static_cast<KyGlShaderProgram*>(p)->releaseDeviceObjects(); });
    forEachShader([](KyShader* s) { static_cast<KyGlShader*>(s)->releaseDeviceObjects(); });
    forEachVertexDeclaration(
        [](KyVertexDeclaration* d) { static_cast<KyGlVertexDeclaration*>(d)->releaseDeviceObjects(); });
}

// The stage number both picks the entry in data.stages and tells KyGlShader which kind to compile,
// so the two must agree.
KyShader* KyGlSharedObjects::newShader(uint32_t stage, const KyShaderProgramData& data) {
    const KyShaderProgramData::Stage& s = data.stages[stage];
    return new KyGlShader(stage, s.hash, s.bufferSizes.data(), s.bufferSizes.size(), s.code, s.codeLength);
}

KyShaderProgram* KyGlSharedObjects::newProgram(KyShader* vertexShader, KyShader* pixelShader,
                                               const KyShaderProgramData& data) {
    return new KyGlShaderProgram(static_cast<KyGlShader*>(vertexShader), static_cast<KyGlShader*>(pixelShader),
                                 data.constants, data.samplers);
}

KyVertexDeclaration* KyGlSharedObjects::newVertexDeclaration(const KyVertexDeclarationParams& params,
                                                             KyShaderProgram* program) {
    // The program is dereferenced here and so must not be null.
    return new KyGlVertexDeclaration(params, program->getVertexShader());
}

KyPipelineState* KyGlSharedObjects::newPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                                     const KyPipelineStateParams& params) {
    // The device is passed along because the pipeline state asks it for a blend state while being
    // constructed.
    return new KyGlPipelineState(m_gfx, program, declaration, params);
}
