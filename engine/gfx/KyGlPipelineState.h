#pragma once
// A pipeline state on the OpenGL device: the program's GL program, the
// declaration's vertex array and the index of the device's cached blend state.
// It owns no GL objects: the program and the declaration do.
#include "KyPipelineState.h"

class KyGlGfx;

class KyGlPipelineState : public KyPipelineState {
public:
    // `program` must be a KyGlShaderProgram and `declaration` a
    // KyGlVertexDeclaration (or null).
    KyGlPipelineState(KyGlGfx& gfx, KyShaderProgram* program, KyVertexDeclaration* declaration,
                      const KyPipelineStateParams& params);

    // 0 when the program did not link.
    unsigned getGlProgram() const;
    unsigned getGlVertexArray() const;
    int getBlendState() const { return m_blendState; }
    // Called by the device when the state is bound: the program's uniform
    // buffers at the convention's bindings.
    void bindConstantBuffers() const;
    // Called by the device just before each draw while this state is current:
    // uploads the program's dirty constant buffers.
    void uploadDirtyConstants() const;

protected:
    ~KyGlPipelineState() override = default;

private:
    int m_blendState;
};
