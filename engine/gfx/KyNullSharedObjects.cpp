/*
 * Builds the shared objects from the device-independent classes directly, since recording needs
 * nothing more. The order follows from the arguments: two stages make a program, the program's
 * vertex stage goes into the declaration, and program and declaration together make a pipeline
 * state.
 */
#include "KyNullSharedObjects.h"

#include "KyPipelineState.h"
#include "KyShader.h"
#include "KyShaderProgram.h"
#include "KyShaderProgramData.h"
#include "KyVertexDeclaration.h"

KyShader* KyNullSharedObjects::newShader(uint32_t stage, const KyShaderProgramData& data) {
    const KyShaderProgramData::Stage& s = data.stages[stage];
    return new KyShader(stage, s.hash, s.bufferSizes.data(), s.bufferSizes.size(), s.code, s.codeLength);
}

KyShaderProgram* KyNullSharedObjects::newProgram(KyShader* vertexShader, KyShader* pixelShader,
                                                 const KyShaderProgramData& data) {
    return new KyShaderProgram(vertexShader, pixelShader, data.constants, data.samplers);
}

KyVertexDeclaration* KyNullSharedObjects::newVertexDeclaration(const KyVertexDeclarationParams& params,
                                                               KyShaderProgram* program) {
    // The program is dereferenced here, so unlike in newPipelineState it must not be null.
    return new KyVertexDeclaration(params, program->getVertexShader());
}

KyPipelineState* KyNullSharedObjects::newPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                                       const KyPipelineStateParams& params) {
    return new KyPipelineState(program, declaration, params);
}
