#pragma once
// The recording device's shared objects: the device-independent kinds, with
// the CPU copies of the constant buffers and no device objects. The stages'
// code is kept and never read.
#include "KyGfxSharedObjects.h"

class KyNullSharedObjects : public KyGfxSharedObjects {
protected:
    KyShader* newShader(uint32_t stage, const KyShaderProgramData& data) override;
    KyShaderProgram* newProgram(KyShader* vertexShader, KyShader* pixelShader,
                                const KyShaderProgramData& data) override;
    KyVertexDeclaration* newVertexDeclaration(const KyVertexDeclarationParams& params,
                                              KyShaderProgram* program) override;
    KyPipelineState* newPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                      const KyPipelineStateParams& params) override;
};
