#pragma once
// Pipeline state of the OpenGL device: a linked program, the vertex array that
// holds the declaration's attribute formats (stream s = binding s), the vertex
// stride of stream 0 and the device's blend-state index. It owns none of the
// GL objects: the program and the declaration do.
#include "KyPipelineState.h"

class KyGlGfx;

class KyGlPipelineState : public KyPipelineState {
public:
    KyGlPipelineState(KyGlGfx& gfx, KyShaderProgram* program, KyVertexDeclaration* declaration,
                      unsigned glProgram, unsigned glVertexArray, uint32_t vertexStride,
                      const KyPipelineStateParams& params);

    KyShaderProgram* getProgram() const override { return m_program; }
    KyVertexDeclaration* getVertexDeclaration() const override { return m_declaration; }
    uint32_t getVertexStride() const override { return m_vertexStride; }
    const KyPipelineStateParams& getParams() const override { return m_params; }

    unsigned getGlProgram() const { return m_glProgram; }
    unsigned getGlVertexArray() const { return m_glVertexArray; }
    int getBlendState() const { return m_blendState; }
    // Called by the device just before each draw while this state is current:
    // uploads the program's dirty constant buffers.
    virtual void uploadDirtyConstants() {}

private:
    KyShaderProgram* m_program;
    KyVertexDeclaration* m_declaration;
    unsigned m_glProgram;
    unsigned m_glVertexArray;
    uint32_t m_vertexStride;
    KyPipelineStateParams m_params;
    int m_blendState;
};
