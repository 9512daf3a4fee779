#include "KyGlPipelineState.h"

#include "KyGlGfx.h"

KyGlPipelineState::KyGlPipelineState(KyGlGfx& gfx, KyShaderProgram* program, KyVertexDeclaration* declaration,
                                     unsigned glProgram, unsigned glVertexArray, uint32_t vertexStride,
                                     const KyPipelineStateParams& params)
    : m_program(program),
      m_declaration(declaration),
      m_glProgram(glProgram),
      m_glVertexArray(glVertexArray),
      m_vertexStride(vertexStride),
      m_params(params),
      m_blendState(gfx.getBlendState(params)) {}
