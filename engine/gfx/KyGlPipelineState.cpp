/*
 * Answers the device's bind and draw requests by forwarding them to the program and the vertex
 * declaration. The blend state is looked up once, at construction, so binding needs just the
 * stored index. A null program or declaration yields GL name 0 or a skipped call.
 */
#include "KyGlPipelineState.h"

#include "KyGlGfx.h"
#include "KyGlShaderProgram.h"
#include "KyGlVertexDeclaration.h"

KyGlPipelineState::KyGlPipelineState(KyGlGfx& gfx, KyShaderProgram* program, KyVertexDeclaration* declaration,
                                     const KyPipelineStateParams& params)
    : KyPipelineState(program, declaration, params), m_blendState(gfx.getBlendState(params)) {}

// The cast is unchecked, so a program of another device's class would be undefined behaviour here.
unsigned KyGlPipelineState::getGlProgram() const {
    auto* program = static_cast<KyGlShaderProgram*>(getProgram());
    return program ? program->getGlProgram() : 0;
}

unsigned KyGlPipelineState::getGlVertexArray() const {
    auto* declaration = static_cast<KyGlVertexDeclaration*>(getVertexDeclaration());
    return declaration ? declaration->getGlVertexArray() : 0;
}

void KyGlPipelineState::bindConstantBuffers() const {
    if (auto* program = static_cast<KyGlShaderProgram*>(getProgram())) program->bindConstantBuffers();
}

void KyGlPipelineState::uploadDirtyConstants() const {
    if (auto* program = static_cast<KyGlShaderProgram*>(getProgram())) program->uploadDirtyConstants();
}
